#pragma once

#include "MeterReport.h"

#include "meter/BlockPowerHistogram.h"

#include <memory>

namespace velmora::cli
{

/** What an album's loudness needs of one of its programmes: its gating blocks and short-term
    windows, by power. */
struct ProgrammeBlocks
{
    BlockPowerHistogram gating, shortTerm;
};

/** Several programmes metered as one, an album: the gating blocks and short-term windows of all
    gated together (EBU R128, as one programme's would be), the largest true peak and maxima of any.
    The programmes are added in the order given, so the sums, and the readings, are the same in
    every run. */
class AlbumLoudness
{
public:
    void add (const MeterReport& report, const ProgrammeBlocks& blocks);

    int getCount() const noexcept { return count; }

    /** The album as one report: its name, length, loudness and true peak (no needles). */
    MeterReport report() const;

private:
    ProgrammeBlocks blocks;
    int count = 0;
    double seconds = 0.0, sampleRate = 0.0;
    int channels = 0;
    std::optional<double> maximumMomentary, maximumShortTerm, maximumTruePeak;
};

} // namespace velmora::cli
