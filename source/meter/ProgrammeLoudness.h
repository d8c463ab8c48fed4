#pragma once

#include "LoudnessMeter.h"
#include "LoudnessBlocks.h"

#include <cstddef>
#include <vector>

namespace velmora
{

/** Loudness of a whole programme of any number of channels after ITU-R BS.1770, for offline
    metering: each channel K-weighted with the meter's own filters and weighed by its position
    (front 1.0, surround 1.41, LFE left out); the maximum momentary (400 ms) and short-term (3 s)
    loudness with windows that slide by one sample; the integrated loudness (gating blocks of
    400 ms every 100 ms, absolute gate -70 LUFS, relative gate -10 LU) and the loudness range
    (EBU Tech 3342: short-term loudness every 100 ms, absolute gate -70 LUFS, relative gate -20 LU,
    10th to 95th percentile), both computed from the blocks' powers in fixed memory. Samples are
    read as the engine reads them (CleanSample.h). Allocates in prepare only. */
class ProgrammeLoudness
{
public:
    static constexpr double frontWeight = 1.0;
    static constexpr double surroundWeight = 1.41;
    static constexpr double lfeWeight = 0.0;

    /** Sizes everything for a sample rate in Hz and one weight per channel, and clears it. With
        `keepHistory`, the power of every 100 ms block is kept for a picture of the programme. */
    void prepare (double sampleRate, const std::vector<double>& channelWeights, bool keepHistory = false);

    /** Feeds `count` samples of every channel, one pointer per channel as given to prepare. */
    void process (const float* const* channels, int count) noexcept;

    /** Feeds `count` samples already K-weighted, squared and summed over the channels with their
        weights (as the meter engine gives them for one or two front channels). */
    void processWeighted (const double* energy, int count) noexcept;

    /** Integrated loudness in LUFS, -100 when no block passes the gates. */
    double getIntegrated() const noexcept { return blocks.getIntegrated(); }

    /** The loudness range, as the short-term loudness at its 10th and 95th percentiles. */
    BlockPowerHistogram::Spread getLoudnessRange() const noexcept { return blocks.getLoudnessRange(); }

    /** Highest momentary and short-term loudness over every full window so far, -100 if none. */
    double getMaximumMomentary() const noexcept { return LoudnessMeter::loudnessOf (windows.maximumMomentary / static_cast<double> (momentaryLength)); }
    double getMaximumShortTerm() const noexcept { return LoudnessMeter::loudnessOf (windows.maximumShortTerm / static_cast<double> (shortTermLength)); }
    bool hasMomentary() const noexcept { return elapsed >= momentaryLength; }
    bool hasShortTerm() const noexcept { return elapsed >= shortTermLength; }

    /** Momentary and short-term loudness as the plug-in's meter shows them: over the last 4
        complete 100 ms blocks (-100 before there are 4), and over the last 30 (fewer while there
        are fewer, -100 before the first). */
    double getMomentary() const noexcept { return blocks.getMomentary(); }
    double getShortTerm() const noexcept { return blocks.getShortTerm(); }

    /** The gating blocks and the short-term windows so far, by power: what an album's loudness is
        gated from, with those of its other programmes. */
    const BlockPowerHistogram& getGatingBlocks() const noexcept { return blocks.getGatingBlocks(); }
    const BlockPowerHistogram& getShortTermBlocks() const noexcept { return blocks.getShortTermBlocks(); }

    /** Samples in one 100 ms block at this rate. */
    int getBlockLength() const noexcept { return blockLength; }

    /** The mean-square power (weighted, summed over channels) of every complete 100 ms block, when
        the history is kept. */
    const std::vector<float>& getBlockPowers() const noexcept { return blocks.getPowers(); }

private:
    static constexpr int chunkLength = 256;

    struct Channel
    {
        double weight = 1.0;
        double states[4] {};
    };

    /** The sliding windows' energy sums, their maxima, and the energies since each window's last
        recount, in order. A slide copies them into a local for its length: the compiler keeps them
        in registers, where a store into the ring could otherwise have changed members. */
    struct WindowSums
    {
        double momentary = 0.0, shortTerm = 0.0, maximumMomentary = 0.0, maximumShortTerm = 0.0, freshMomentary = 0.0, freshShortTerm = 0.0;
    };

    LoudnessMeter::Biquad preFilter, highPass;
    std::vector<Channel> channelFilters;
    std::vector<double> energies; // weighted energy of each of the last 3 s of samples
    std::size_t position = 0, momentaryOut = 0;
    std::size_t momentaryLength = 1, shortTermLength = 1;
    std::size_t elapsed = 0;
    std::size_t untilMomentaryRecount = 0, untilShortTermRecount = 0;
    WindowSums windows;

    int blockLength = 4800;
    int blockSamples = 0;
    double blockSum = 0.0;
    LoudnessBlocks blocks;

    void weighChunk (const float* const* channels, int offset, int count, double* energy) noexcept;
    void slide (const double* energy, int count) noexcept;
    std::size_t quietRun (int remaining) const noexcept;
    void slideRun (const double* energy, std::size_t run, WindowSums& sums) noexcept;
    void slideOne (double energy, WindowSums& sums) noexcept;
    void completeBlock() noexcept;
    double recount (std::size_t length) const noexcept;
};

} // namespace velmora
