// The true-peak detector's inner loop, written once over a small vector interface (Ops) and compiled
// in several translation units with different instruction sets. Include this only from a kernel
// source file, after the headers its Ops need: everything here has internal linkage, so a copy
// built for wider vectors can never be picked by the linker for a caller on an older processor.
// For the same reason it calls no library function.

#include "TruePeakDetector.h"

namespace
{

inline float magnitude (float x) noexcept
{
    return x < 0.0f ? -x : x;
}

/** Examines one oversampled value: a parabola refines every local maximum of the magnitude. */
inline void examine (velmora::TruePeakState& s, float y, float& maximum) noexcept
{
    const float before = s.beforePrevious;
    const float previous = s.previous;
    const float previousMagnitude = magnitude (previous);

    if (previousMagnitude >= magnitude (before) && previousMagnitude >= magnitude (y))
    {
        const float d = before - 2.0f * previous + y;

        if (d != 0.0f)
        {
            const float slope = y - before;
            const float vertex = magnitude (previous - slope * slope / (8.0f * d));

            if (vertex > maximum)
                maximum = vertex;
        }
    }

    const float yMagnitude = magnitude (y);

    if (yMagnitude > maximum)
        maximum = yMagnitude;

    s.beforePrevious = previous;
    s.previous = y;
}

template <class Ops, int phases>
inline void secondStage (velmora::TruePeakState& s, float v, float& maximum) noexcept
{
    constexpr int taps = velmora::TruePeakState::secondTaps;

    s.secondRing[s.secondPosition] = v;
    s.secondRing[s.secondPosition + taps] = v;
    s.secondPosition = (s.secondPosition + 1) & (taps - 1);

    const float* window = s.secondRing + s.secondPosition;
    float outputs[8];   // a kernel may store four lanes from index 1
    Ops::template phaseOutputs<phases> (s.secondCoefficients, window, outputs);

    examine (s, window[7], maximum);

    for (int phase = 1; phase < phases; ++phase)
        examine (s, outputs[phase], maximum);
}

template <class Ops, int taps, int phases>
float runFirstAndSecond (velmora::TruePeakState& s, const float* samples, int count, float* perSample) noexcept
{
    constexpr int half = taps / 2;
    float blockMaximum = 0.0f;

    for (int i = 0; i < count; ++i)
    {
        float maximum = 0.0f;
        const float x = samples[i];

        s.firstRing[s.firstPosition] = x;
        s.firstRing[s.firstPosition + taps] = x;
        s.firstPosition = s.firstPosition + 1 == taps ? 0 : s.firstPosition + 1;

        const float* window = s.firstRing + s.firstPosition;
        const float halfway = Ops::template dot<taps> (s.firstCoefficients, window);

        secondStage<Ops, phases> (s, window[taps - half - 1], maximum);
        secondStage<Ops, phases> (s, halfway, maximum);

        if (perSample != nullptr)
            perSample[i] = maximum;

        if (maximum > blockMaximum)
            blockMaximum = maximum;
    }

    return blockMaximum;
}

template <class Ops>
float runSecondOnly (velmora::TruePeakState& s, const float* samples, int count, float* perSample) noexcept
{
    float blockMaximum = 0.0f;

    for (int i = 0; i < count; ++i)
    {
        float maximum = 0.0f;
        secondStage<Ops, 2> (s, samples[i], maximum);

        if (perSample != nullptr)
            perSample[i] = maximum;

        if (maximum > blockMaximum)
            blockMaximum = maximum;
    }

    return blockMaximum;
}

template <class Ops>
float runKernel (velmora::TruePeakState& s, const float* samples, int count, float* perSample) noexcept
{
    if (! s.firstStageOn)
        return runSecondOnly<Ops> (s, samples, count, perSample);

    if (s.phaseCount == 4)
    {
        if (s.tapCount == 256)
            return runFirstAndSecond<Ops, 256, 4> (s, samples, count, perSample);

        if (s.tapCount == 64)
            return runFirstAndSecond<Ops, 64, 4> (s, samples, count, perSample);
    }

    // Configurations the detector never chooses; kept correct for completeness.
    if (s.tapCount == 256)
        return runFirstAndSecond<Ops, 256, 2> (s, samples, count, perSample);

    return runFirstAndSecond<Ops, 64, 2> (s, samples, count, perSample);
}

} // namespace
