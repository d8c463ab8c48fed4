#pragma once

#include <cstdint>
#include <vector>

namespace velmora
{

/** A distribution of loudness blocks (400 ms gating blocks or 3 s short-term windows) kept as
    per-bin sums of the blocks' mean-square powers, in bins of 0.01 LU from the absolute gate at
    -70 LUFS up: memory stays fixed for a programme of any length while the gated loudness comes
    from the powers themselves, not from bin centres. Only a block within 0.01 LU of a relative gate
    can fall on the wrong side of it. Blocks at or below -70 LUFS are not counted (the absolute
    gate); blocks above +30 LUFS share the top bin, which a gate above its edge tests by its mean. Allocates in its constructor only. */
class BlockPowerHistogram
{
public:
    static constexpr double absoluteGate = -70.0;
    static constexpr double binWidth = 0.01;
    static constexpr int binCount = 10000;

    BlockPowerHistogram();

    /** Forgets every block. */
    void clear() noexcept;

    /** Counts one block by its mean-square power (the channel weights already applied). */
    void add (double power) noexcept;

    /** Counts every block of another distribution too: the blocks of several programmes gated as
        the blocks of one (an album). */
    void merge (const BlockPowerHistogram& other) noexcept;

    /** Blocks counted so far (those above the absolute gate). */
    int64_t getCount() const noexcept { return count; }

    /** Mean power of the blocks above the absolute gate and above a gate `relativeGate` LU (a
        negative number) below that mean, as loudness in LUFS; -100 when no block passes. */
    double gatedLoudness (double relativeGate) const noexcept;

    /** The spread of the blocks that pass a relative gate, as the loudness of the blocks at two
        percentiles (0..1) of their sorted values: the value of index round ((n - 1) p). */
    struct Spread
    {
        bool valid = false;
        double low = -100.0; // LUFS at the lower percentile
        double high = -100.0; // LUFS at the upper percentile
    };

    Spread spread (double relativeGate, double lowPercentile, double highPercentile) const noexcept;

private:
    std::vector<int64_t> counts;
    std::vector<double> powers;
    int64_t count = 0;
    double totalPower = 0.0;

    /** The first bin that passes a relative gate below the absolute-gated mean. */
    int firstBinAbove (double relativeGate) const noexcept;

    /** The loudness of the block of index k (from the quietest, counting from firstBin). */
    double loudnessAtIndex (int firstBin, int64_t k) const noexcept;
};

} // namespace velmora
