// The detector exactly as its algorithm reads, one sample and one value at a time, straight out of
// the mirrored rings: slow, but the yardstick the fast kernels are tested against.

#include "TruePeakReference.h"

#include <cmath>

namespace velmora::test
{

namespace
{
    // When the middle of the last three values is the largest in magnitude, a parabola through
    // them estimates the peak between values. For 0.8, 1.0, 0.9, d is -0.3 and p is 1.0 + 0.01 /
    // 2.4, about 1.0042.
    void examine (TruePeakState& s, float y, float& maximum) noexcept
    {
        if (std::abs (s.previous) >= std::abs (s.beforePrevious) && std::abs (s.previous) >= std::abs (y))
        {
            const float d = s.beforePrevious - 2.0f * s.previous + y;

            // Three equal values make d zero; the check on y below still counts their level.
            if (d != 0.0f)
            {
                const float p = s.previous - (y - s.beforePrevious) * (y - s.beforePrevious) / (8.0f * d);

                if (std::abs (p) > maximum)
                    maximum = std::abs (p);
            }
        }

        if (std::abs (y) > maximum)
            maximum = std::abs (y);

        s.beforePrevious = s.previous;
        s.previous = y;
    }

    void secondStage (TruePeakState& s, float v, float& maximum) noexcept
    {
        constexpr int taps = TruePeakState::secondTaps;
        // Writing each value twice keeps the last taps values contiguous from secondPosition,
        // oldest first, so the sums need no wrap.
        s.secondRing[s.secondPosition] = v;
        s.secondRing[s.secondPosition + taps] = v;
        s.secondPosition = (s.secondPosition + 1) % taps;

        const float* V = s.secondRing + s.secondPosition;
        // Phase 0 is the stored value itself, unfiltered, so the loop starts at 1.
        examine (s, V[7], maximum);

        for (int phase = 1; phase < s.phaseCount; ++phase)
        {
            float sum = 0.0f;

            for (int k = 0; k < taps; ++k)
                sum += s.secondCoefficients[phase][k] * V[k];

            examine (s, sum, maximum);
        }
    }
}

float truePeakReferenceBlock (TruePeakState& s, const float* samples, int count, float* perSample) noexcept
{
    float blockMaximum = 0.0f;

    for (int i = 0; i < count; ++i)
    {
        float maximum = 0.0f;

        if (s.firstStageOn)
        {
            const int t = s.tapCount;
            s.firstRing[s.firstPosition] = samples[i];
            s.firstRing[s.firstPosition + t] = samples[i];
            s.firstPosition = (s.firstPosition + 1) % t;

            const float* W = s.firstRing + s.firstPosition;
            float y = 0.0f;

            // The scalar kernel must match with zero tolerance, so this order of additions
            // matters: float sums depend on it.
            for (int k = 0; k < t; ++k)
                y += s.firstCoefficients[k] * W[k];

            // With 256 taps this is W[127], the input from 128 samples back. It goes in before the
            // filtered value; swapping the two would change the second ring and the peak
            // estimates.
            secondStage (s, W[t - t / 2 - 1], maximum);
            secondStage (s, y, maximum);
        }
        else
        {
            secondStage (s, samples[i], maximum);
        }

        if (perSample != nullptr)
            perSample[i] = maximum;

        if (maximum > blockMaximum)
            blockMaximum = maximum;
    }

    return blockMaximum;
}

} // namespace velmora::test
