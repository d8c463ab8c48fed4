/*
 * Designs two windowed-sinc interpolation filters for a sample rate, then passes samples to the
 * kernel that truePeakKernel() returns. Coefficients, rings and positions share one state, handed
 * over with each call. prepare has to run before samples are fed, as it sets the sizes, fills both
 * coefficient tables and clears the rings.
 */
#include "TruePeakDetector.h"
#include "TruePeakKernels.h"

#include <cmath>

namespace velmora
{

namespace
{
    constexpr double pi = 3.14159265358979323846;

    void designFirstStage (TruePeakState& s)
    {
        const int taps = s.tapCount;
        const double half = taps / 2;
        double values[TruePeakState::maxTaps] {};
        double sum = 0.0;

        // Centred half a sample between two taps: a half-band interpolator.
        for (int k = 0; k < taps; ++k)
        {
            // With 256 taps, half is 128 and x runs from -127.5 pi to 127.5 pi in steps of pi, so
            // it never reaches zero and the division below needs no special case.
            const double x = (k - half + 0.5) * pi;
            const double window = 0.5 + 0.5 * std::cos (x / half);
            values[k] = window * std::sin (x) / x;
            sum += values[k];
        }

        // Dividing by the sum makes the taps add up to 1, so a constant input keeps its level.
        for (int k = 0; k < TruePeakState::maxTaps; ++k)
            s.firstCoefficients[k] = k < taps ? static_cast<float> (values[k] / sum) : 0.0f;
    }

    void designSecondStage (TruePeakState& s)
    {
        constexpr int taps = TruePeakState::secondTaps;

        for (auto& row : s.secondCoefficients)
            for (auto& c : row)
                c = 0.0f;

        // Phase 0 is the input itself, so its row stays zero; a fraction of 0 would also make x
        // zero at j = 8 and divide by it.
        for (int phase = 1; phase < s.phaseCount; ++phase)
        {
            const double fraction = static_cast<double> (phase) / s.phaseCount;
            double values[taps] {};
            double sum = 0.0;

            for (int j = 0; j < taps; ++j)
            {
                const double x = (j - 8 + fraction) * pi;
                const double window = 0.5 + 0.5 * std::cos (x / 9.0);
                values[j] = window * std::sin (x) / x;
                sum += values[j];
            }

            // values[j] multiplies the input j steps back; store it where the oldest-first window has it.
            for (int j = 0; j < taps; ++j)
                s.secondCoefficients[phase][taps - 1 - j] = static_cast<float> (values[j] / sum);
        }
    }
}

void TruePeakDetector::prepare (double sampleRate) noexcept
{
    state.firstStageOn = sampleRate <= 100000.0;
    state.phaseCount = sampleRate <= 100000.0 ? 4 : 2;
    state.tapCount = sampleRate <= 50000.0 ? 256 : 64;

    designFirstStage (state);
    designSecondStage (state);
    reset();
}

void TruePeakDetector::reset() noexcept
{
    for (auto& v : state.firstRing)
        v = 0.0f;

    for (auto& v : state.secondRing)
        v = 0.0f;

    state.firstPosition = 0;
    state.secondPosition = 0;
    state.previous = 0.0f;
    state.beforePrevious = 0.0f;
}

float TruePeakDetector::processSample (float sample) noexcept { return truePeakKernel() (state, &sample, 1, nullptr); }

float TruePeakDetector::processBlock (const float* samples, int count) noexcept
{
    // An empty block gives a peak of 0 and leaves the state as it was.
    if (count < 1)
        return 0.0f;

    return truePeakKernel() (state, samples, count, nullptr);
}

} // namespace velmora
