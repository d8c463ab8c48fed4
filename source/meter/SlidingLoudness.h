#pragma once

#include "LoudnessMeter.h"

#include <cstddef>
#include <vector>

namespace velmora
{

/** Maximum momentary (400 ms) and short-term (3 s) loudness over a whole programme, with windows
    that slide by one sample, as EBU Tech 3341 asks of a meter's maxima: a window moving in 100 ms
    steps can miss up to 0.1 LU of a 400 ms burst once its steps exceed about 9 ms. Uses the same
    K-weighting as the plug-in's meter. Allocates in prepare; meant for offline metering, not for
    the audio thread. */
class SlidingLoudness
{
public:
    /** Sizes the windows for a sample rate in Hz and clears everything. */
    void prepare (double sampleRate);

    /** Feeds one sample of each channel (right = 0 for a single channel). */
    void process (double left, double right) noexcept;

    /** Highest momentary loudness over every full 400 ms window so far, -100 if none. */
    double getMaximumMomentary() const noexcept { return LoudnessMeter::loudnessOf (maximumMomentaryPower); }

    /** Highest short-term loudness over every full 3 s window so far, -100 if none. */
    double getMaximumShortTerm() const noexcept { return LoudnessMeter::loudnessOf (maximumShortTermPower); }

    bool hasMomentary() const noexcept { return elapsed >= momentaryLength; }
    bool hasShortTerm() const noexcept { return elapsed >= shortTermLength; }

private:
    LoudnessMeter::Biquad preFilter, highPass;
    double states[8] {};
    std::vector<double> energies; // last 3 s of weighted energy per sample (both channels)
    std::size_t position = 0;
    std::size_t momentaryLength = 0, shortTermLength = 0;
    std::size_t elapsed = 0;
    std::size_t sinceRefresh = 0;
    double momentarySum = 0.0, shortTermSum = 0.0;
    double maximumMomentaryPower = 0.0, maximumShortTermPower = 0.0;

    void refreshSums() noexcept;
};

} // namespace velmora
