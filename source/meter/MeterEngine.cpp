#include "MeterEngine.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace velmora
{

namespace
{
    // The true-peak detectors run over short runs of samples, so their vector kernels are entered
    // once per run rather than once per sample.
    constexpr int chunkLength = 64;

    inline double finiteOrZero (float sample) noexcept
    {
        return std::isfinite (sample) ? static_cast<double> (sample) : 0.0;
    }

    inline void raise (double& maximum, double value) noexcept
    {
        if (value > maximum)
            maximum = value;
    }
}

void MeterEngine::prepare (double sampleRate) noexcept
{
    const double fs = (std::isfinite (sampleRate) && sampleRate > 0.0) ? sampleRate : 48000.0;
    dt = 1.0 / fs;

    for (auto& detector : truePeakDetectors)
        detector.prepare (fs);

    for (auto& pair : followers)
    {
        pair[ppmTypeOne].prepare (PpmFollower::typeOne, fs);
        pair[ppmTypeTwo].prepare (PpmFollower::typeTwo, fs);
    }

    loudness.prepare (fs);
    loudness.reset();
    reset();
}

void MeterEngine::reset() noexcept
{
    for (auto& needle : needles)
        needle = {};

    for (auto& detector : truePeakDetectors)
        detector.reset();

    for (auto& pair : followers)
        for (auto& follower : pair)
            follower.state = 0.0;

    loudness.reset();

    for (auto& r : results)
        r = {};

    std::fill (std::begin (loudnessCopy), std::end (loudnessCopy), LoudnessMeter::noValue);
}

void MeterEngine::resetLoudness() noexcept
{
    loudness.reset();
    std::fill (std::begin (loudnessCopy), std::end (loudnessCopy), LoudnessMeter::noValue);
}

void MeterEngine::meterChannel (int channel, double input) noexcept
{
    auto& r = results[channel];
    r.vu = stepNeedle (needles[channel], input, dt);
    r.ppm[ppmTypeOne] = followers[channel][ppmTypeOne].process (input);
    r.ppm[ppmTypeTwo] = followers[channel][ppmTypeTwo].process (input);

    raise (r.vuMax, r.vu);
    raise (r.ppmMax[ppmTypeOne], r.ppm[ppmTypeOne]);
    raise (r.ppmMax[ppmTypeTwo], r.ppm[ppmTypeTwo]);
}

template <bool stereo>
void MeterEngine::processChunk (const float* left, const float* right, int count) noexcept
{
    float leftForTruePeak[chunkLength];
    float rightForTruePeak[chunkLength];

    for (int i = 0; i < count; ++i)
    {
        const double L = finiteOrZero (left[i]);
        const double R = stereo ? finiteOrZero (right[i]) : L;

        meterChannel (0, std::abs (L));

        if constexpr (stereo)
        {
            meterChannel (1, std::abs (R));
            meterChannel (2, std::abs (L + R) * 0.5);
            rightForTruePeak[i] = static_cast<float> (R);
            loudness.process (L, R);
        }
        else
        {
            // One input: right and mid repeat the left channel's needle and followers.
            for (int k = 1; k < channelCount; ++k)
            {
                auto& r = results[k];
                r.vu = results[0].vu;
                r.ppm[ppmTypeOne] = results[0].ppm[ppmTypeOne];
                r.ppm[ppmTypeTwo] = results[0].ppm[ppmTypeTwo];
                raise (r.vuMax, r.vu);
                raise (r.ppmMax[ppmTypeOne], r.ppm[ppmTypeOne]);
                raise (r.ppmMax[ppmTypeTwo], r.ppm[ppmTypeTwo]);
            }

            loudness.process (L, 0.0);
        }

        leftForTruePeak[i] = static_cast<float> (L);
    }

    const double leftPeak = truePeakDetectors[0].processBlock (leftForTruePeak, count);
    raise (results[0].truePeakMax, leftPeak);

    if constexpr (stereo)
        raise (results[1].truePeakMax, truePeakDetectors[1].processBlock (rightForTruePeak, count));
    else
        raise (results[1].truePeakMax, leftPeak);
}

void MeterEngine::process (const float* left, const float* right, int count) noexcept
{
    if (count < 1 || left == nullptr)
        return;

    for (int start = 0; start < count; start += chunkLength)
    {
        const int length = std::min (chunkLength, count - start);

        if (right != nullptr)
            processChunk<true> (left + start, right + start, length);
        else
            processChunk<false> (left + start, nullptr, length);
    }

    // The mid channel's true peak is the larger of the two inputs', not that of the mid signal.
    results[2].truePeakMax = std::max (results[0].truePeakMax, results[1].truePeakMax);

    loudnessCopy[0] = loudness.getMomentary();
    loudnessCopy[1] = loudness.getShortTerm();
    loudnessCopy[2] = loudness.getIntegrated();
}

void MeterEngine::publish (MeterSnapshot& snapshot) noexcept
{
    for (int k = 0; k < channelCount; ++k)
    {
        auto& r = results[k];
        auto& out = snapshot.channels[k];

        out.vu.exchange (static_cast<float> (r.vu));

        for (int slot = 0; slot < readerSlotCount; ++slot)
        {
            atomicMaximum (out.vuPeak[slot], static_cast<float> (r.vuMax));
            atomicMaximum (out.truePeak[slot], static_cast<float> (r.truePeakMax));
            atomicMaximum (out.ppmPeak[slot][ppmTypeOne], static_cast<float> (r.ppmMax[ppmTypeOne]));
            atomicMaximum (out.ppmPeak[slot][ppmTypeTwo], static_cast<float> (r.ppmMax[ppmTypeTwo]));
        }

        out.ppm[ppmTypeOne].exchange (static_cast<float> (r.ppm[ppmTypeOne]));
        out.ppm[ppmTypeTwo].exchange (static_cast<float> (r.ppm[ppmTypeTwo]));

        r.vuMax = 0.0;
        r.truePeakMax = 0.0;
        r.ppmMax[ppmTypeOne] = 0.0;
        r.ppmMax[ppmTypeTwo] = 0.0;
    }

    snapshot.momentary.exchange (static_cast<float> (loudnessCopy[0]));
    snapshot.shortTerm.exchange (static_cast<float> (loudnessCopy[1]));
    snapshot.integrated.exchange (static_cast<float> (loudnessCopy[2]));
}

} // namespace velmora
