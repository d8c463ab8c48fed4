#pragma once

#include <cstdint>

namespace velmora
{

/** Loudness after ITU-R BS.1770 / EBU R128 in LUFS: K-weighting at any sample rate, mean square over
    100 ms blocks, momentary (400 ms), short-term (3 s) and integrated loudness with the absolute gate
    at -70 LUFS and the relative gate 10 LU below. Gating counts 400 ms blocks in a histogram of 800
    bins of 0.1 LU, so memory stays fixed however long it measures. -100 means "no value". */
class LoudnessMeter
{
public:
    static constexpr double noValue = -100.0;
    static constexpr int histogramBins = 800;
    static constexpr int blockRingSize = 30;

    /** Coefficients of one biquad stage (a0 normalised to 1). */
    struct Biquad
    {
        double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    };

    /** One sample through both K-weighting stages, each in transposed direct form II; `s` holds the
        shelf's two states, then the high pass's. */
    static double weigh (const Biquad& shelf, const Biquad& pass, double* s, double x) noexcept
    {
        const double y = shelf.b0 * x + s[0];
        s[0] = shelf.b1 * x - shelf.a1 * y + s[1];
        s[1] = shelf.b2 * x - shelf.a2 * y;

        const double z = pass.b0 * y + s[2];
        s[2] = pass.b1 * y - pass.a1 * z + s[3];
        s[3] = pass.b2 * y - pass.a2 * z;
        return z;
    }

    /** Computes the K-weighting filters, the bin powers and the block length for a rate in Hz. */
    void prepare (double sampleRate) noexcept;

    /** Clears everything measured; coefficients stay. */
    void reset() noexcept;

    /** Feeds one sample of each channel (right = 0 for a single channel). */
    void process (double left, double right) noexcept { processBlock (&left, &right, 1); }

    /** Feeds a run of samples; `right` is nullptr for a single channel. With `energies`, each
        sample's weighted energy (the sum of the channels' squares, as summed here) is written there. */
    void processBlock (const double* left, const double* right, int count, double* energies = nullptr) noexcept;

    /** For a caller that runs the filters itself, with `weigh` and these states (left: the shelf's
        two, then the high pass's; then right), alongside other work: feeds each sample's weighted
        energy, as processBlock sums it. */
    double (&weightingStates() noexcept)[8] { return filterStates; }
    void addEnergies (const double* energies, int count) noexcept;

    double getMomentary() const noexcept { return momentary; }
    double getShortTerm() const noexcept { return shortTerm; }
    double getIntegrated() const noexcept { return integrated; }

    int getBlockLength() const noexcept { return blockLength; }
    const Biquad& getPreFilter() const noexcept { return preFilter; }
    const Biquad& getHighPass() const noexcept { return highPass; }

    /** Loudness of a mean-square power: 10 log10 (x) - 0.691, or -100 at or below 1e-12. */
    static double loudnessOf (double meanSquare) noexcept;

    /** The two K-weighting stages for a sample rate: high shelf, then high pass. */
    static Biquad designPreFilter (double sampleRate) noexcept;
    static Biquad designHighPass (double sampleRate) noexcept;

private:
    double momentary = noValue;
    double shortTerm = noValue;
    double integrated = noValue;
    Biquad preFilter;
    Biquad highPass;
    double binPower[histogramBins] {};
    double filterStates[8] {}; // left: shelf s1, s2, high pass s1, s2; then right
    double blockPowers[blockRingSize] {};
    int64_t histogram[histogramBins] {};
    int32_t blockLength = 4800;
    int32_t blockIndex = 0;
    int32_t blockCount = 0;
    int32_t sampleCount = 0;
    double sum = 0.0;

    double meanOfLastBlocks (int count) const noexcept;
    /** One sample's energy into the block under way (kept in locals by the caller's loop),
        completing the block when it is full. */
    void addEnergy (double energy, double& accumulated, int32_t& counted) noexcept;
    void completeBlock() noexcept;
    void updateIntegrated() noexcept;
};

} // namespace velmora
