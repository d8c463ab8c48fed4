/*
 * Produces a random stereo test signal without end, one section after another. render() counts
 * down the samples left, has startSection() draw a new section when none remain, and asks next()
 * for each stereo pair. All draws come from one seeded generator and all state moves sample by
 * sample, so the same seed and rate give the same signal however it is cut into blocks.
 */
#include "Programme.h"

#include <cmath>
#include <limits>

namespace velmora::soak
{

namespace
{
    constexpr double pi = 3.14159265358979323846;
}

Programme::Programme (double sampleRate, std::uint32_t seed) : rate (sampleRate), random (seed) { startSection(); }

void Programme::render (float* left, float* right, int count)
{
    for (int n = 0; n < count; ++n)
    {
        if (--remaining <= 0)
            startSection();

        double l = 0.0, r = 0.0;
        next (l, r);
        left[n] = static_cast<float> (l);
        right[n] = static_cast<float> (r);

        // Only the left channel is hit, about once in 10,000 samples, and after the cast, so the
        // special value reaches the buffer unchanged.
        if (kind == hostile && uniform (random) < 1.0e-4)
        {
            const float specials[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::max(),       -std::numeric_limits<float>::max() };
            left[n] = specials[random() % 6];
        }
    }
}

double Programme::between (double low, double high) { return low + (high - low) * uniform (random); }

void Programme::startSection()
{
    kind = static_cast<Kind> (random() % kindCount);
    // Drawn evenly on a logarithmic scale, so short sections are as likely as long ones: a draw of
    // 0.5 gives sqrt(0.2 * 30), about 2.45 s.
    remaining = static_cast<std::int64_t> (rate * std::exp (between (std::log (0.2), std::log (30.0))));
    position = 0;
    level = std::pow (10.0, between (-70.0, 0.0) / 20.0);
    width = between (-1.0, 1.0); // from out of phase to mono
    hostileShape = static_cast<int> (random() % 4);
    burstPeriod = between (0.02, 1.0) * rate;

    for (int i = 0; i < 3; ++i)
    {
        phase[i] = between (0.0, 2.0 * pi);
        step[i] = 2.0 * pi * std::exp (between (std::log (20.0), std::log (0.45 * rate))) / rate;
    }

    // An exponential sweep from 20 Hz to 20 kHz over the section.
    step[0] = kind == sweep ? 2.0 * pi * 20.0 / rate : step[0];
    // Needs the new remaining: multiplying by this factor that many times gives 1000.
    sweepGrowth = std::pow (1000.0, 1.0 / static_cast<double> (remaining));
}

void Programme::next (double& l, double& r)
{
    ++position;

    switch (kind)
    {
        case silence: l = r = 0.0; return;
        case tone:
            l = level * std::sin (phase[0]);
            r = width * l;
            break;
        case noise:
            l = level * 0.3 * gaussian (random);
            // Width 1 copies the left, -1 inverts it, and 0 leaves independent noise of equal
            // level.
            r = width * l + (1.0 - std::abs (width)) * level * 0.3 * gaussian (random);
            break;
        case chord:
        {
            const double swell = 0.6 + 0.4 * std::sin (phase[2] * 0.001);
            l = level * swell * (0.5 * std::sin (phase[0]) + 0.3 * std::sin (phase[1]));
            r = level * swell * (0.3 * std::sin (phase[0]) + 0.5 * std::sin (phase[2]));
            break;
        }
        case bursts:
            l = std::fmod (static_cast<double> (position), burstPeriod) < 0.5 * burstPeriod ? level * std::sin (phase[0]) : 0.0;
            r = l;
            break;
        case sweep:
            l = r = level * std::sin (phase[0]);
            step[0] *= sweepGrowth;
            break;
        case hostile:
        {
            // The second shape repeats every four samples; 1.0e-41 is below the smallest normal
            // float.
            const double shapes[4] = { 1.0, (position / 2) % 2 == 0 ? 1.0 : -1.0, 4.0 * std::sin (phase[0]), 1.0e-41 };
            l = shapes[hostileShape];
            r = -l;
            break;
        }
        case kindCount: break;
    }

    // Wrapping keeps the phases small, so the sines stay precise in long sections.
    for (int i = 0; i < 3; ++i)
        phase[i] = std::fmod (phase[i] + step[i], 2.0 * pi);
}

} // namespace velmora::soak
