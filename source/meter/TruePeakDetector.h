#pragma once

#include <cstdint>

namespace velmora
{

/** Everything a true-peak detector keeps: configuration, coefficients, the mirrored rings and the
    last two oversampled values. Plain data so that the vector kernels can work on it directly. */
struct TruePeakState
{
    static constexpr int maxTaps = 256;
    static constexpr int secondTaps = 16;
    static constexpr int maxPhases = 4;

    bool firstStageOn = true;
    int32_t phaseCount = 4;
    int32_t tapCount = 256;
    int32_t firstPosition = 0;
    int32_t secondPosition = 0;

    alignas (32) float firstCoefficients[maxTaps] {};

    /** Phase filters stored newest-input-last (row i, index k multiplies the input 15 - k steps
        back), so that they line up with the ring window read oldest first. Row 0 stays zero. */
    alignas (32) float secondCoefficients[maxPhases][secondTaps] {};

    // Each input is written twice, at p and at p + length, so the window is always contiguous.
    alignas (32) float firstRing[2 * maxTaps] {};
    alignas (32) float secondRing[2 * secondTaps] {};

    float previous = 0.0f;
    float beforePrevious = 0.0f;
};

/** Inter-sample peak estimate of one channel (ITU-R BS.1770 true peak): two stages of Hann-windowed
    sinc interpolation (half-band 2x with 256 or 64 taps, then 4 or 2 phases of 16 taps) and a
    parabola through each local maximum of the oversampled magnitude. Filters run in 32-bit float.

    Up to 50 kHz: 256-tap first stage and 4 phases (8 values per input sample); up to 100 kHz: 64
    taps and 4 phases; above: second stage alone with 2 phases. */
class TruePeakDetector
{
public:
    /** Chooses the configuration for a sample rate in Hz, computes the coefficients and resets. */
    void prepare (double sampleRate) noexcept;

    /** Clears the rings and the last oversampled values; the coefficients stay. */
    void reset() noexcept;

    /** Returns the largest magnitude (linear, never negative) found for one input sample. */
    float processSample (float sample) noexcept;

    /** Runs a block of samples and returns the largest magnitude found over all of them. */
    float processBlock (const float* samples, int count) noexcept;

    const TruePeakState& getState() const noexcept { return state; }

private:
    TruePeakState state;
};

/** The instruction set the detector's filters use on this machine: "avx2+fma", "sse2" or "scalar". */
const char* truePeakKernelName() noexcept;

} // namespace velmora
