#pragma once

#include "NeedleMaxima.h"
#include "PeakTally.h"
#include "MeteredInput.h"
#include "PieceSchedule.h"
#include "ProgrammeMeters.h"

namespace velmora::cli
{

/** One input metered as it is decoded: each decoded run is cut into host-sized pieces, which go
    through the meters; after each piece the needle maxima and the true peaks are taken, and where
    a piece closes a 100 ms block or a trace row, the history and the trace are written. At the end
    the report is read off. */
class InputMetering
{
public:
    InputMetering (const ChannelLayout& layout, double sampleRate, const MeterSettings& settings, const TraceSink& trace, int longestRun);

    /** Meters `frames` decoded frames, one pointer per channel. */
    void feed (const float* const* decoded, int frames);

    int64_t getPosition() const noexcept { return position; }

    /** The report and what the pictures need, once the input has ended. */
    MeteredInput finish (const juce::String& name);

private:
    ChannelLayout layout;
    double sampleRate;
    MeterSettings settings;
    TraceSink trace;

    std::unique_ptr<ProgrammeMeters> meters;
    PieceSchedule schedule;
    NeedleMaxima needleMaxima;
    PeakTally peaks;
    std::unique_ptr<MeterSnapshot> snapshot = std::make_unique<MeterSnapshot>();
    ProgrammeHistory history;
    TraceRow row;
    std::vector<const float*> piece;
    int64_t position = 0;

    void closeBlock();
    void writeRow();
    MeterReport report (const juce::String& name) const;
};

} // namespace velmora::cli
