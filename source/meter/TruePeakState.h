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

} // namespace velmora
