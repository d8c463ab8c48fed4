#pragma once

#include "BlockPowerHistogram.h"
#include "LoudnessMeter.h"

#include <cstdint>
#include <vector>

namespace velmora
{

/** A programme's complete 100 ms blocks, by their power (weighted, summed over channels): the last
    30 in a ring, for the momentary and short-term loudness as the plug-in's meter shows them; every
    gating block (400 ms) and short-term window (3 s) in histograms, for the integrated loudness and
    the loudness range; and, when kept, every block's power, for a picture of the programme. */
class LoudnessBlocks
{
public:
    /** Empties everything; with `keepHistory`, every block's power is kept from now on. */
    void clear (bool keepHistory) noexcept;

    /** One more complete block. */
    void add (double power) noexcept;

    /** Over the last 4 blocks (-100 before there are 4), and over the last 30 (fewer while there
        are fewer, -100 before the first). */
    double getMomentary() const noexcept;
    double getShortTerm() const noexcept;

    /** Integrated loudness in LUFS, -100 when no block passes the gates. */
    double getIntegrated() const noexcept { return integratedLoudnessOf (gatingBlocks); }

    /** The loudness range, as the short-term loudness at its 10th and 95th percentiles. */
    BlockPowerHistogram::Spread getLoudnessRange() const noexcept { return loudnessRangeOf (shortTermBlocks); }

    /** The integrated loudness of gating blocks (relative gate -10 LU) and the loudness range of
        short-term windows (relative gate -20 LU, 10th to 95th percentile), of one programme or of
        several gated as one. */
    static double integratedLoudnessOf (const BlockPowerHistogram& gatingBlocks) noexcept { return gatingBlocks.gatedLoudness (-10.0); }
    static BlockPowerHistogram::Spread loudnessRangeOf (const BlockPowerHistogram& shortTermWindows) noexcept
    {
        return shortTermWindows.spread (-20.0, 0.10, 0.95);
    }

    const BlockPowerHistogram& getGatingBlocks() const noexcept { return gatingBlocks; }
    const BlockPowerHistogram& getShortTermBlocks() const noexcept { return shortTermBlocks; }
    const std::vector<float>& getPowers() const noexcept { return history; }

private:
    static constexpr int ringSize = 30;

    double powers[ringSize] {};
    int index = 0;
    int64_t done = 0;
    bool keepingHistory = false;
    std::vector<float> history;
    BlockPowerHistogram gatingBlocks, shortTermBlocks;

    double meanOfLast (int wanted) const noexcept;
};

} // namespace velmora
