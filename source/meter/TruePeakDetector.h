#pragma once

#include "TruePeakState.h"

namespace velmora
{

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

} // namespace velmora
