#include "LoudnessMeter.h"
#include "BlockRing.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace velmora
{

namespace
{
    constexpr double halfPi = 1.5707963267948966;
}

double LoudnessMeter::loudnessOf (double meanSquare) noexcept { return meanSquare > 1e-12 ? 10.0 * std::log10 (meanSquare) - 0.691 : noValue; }

LoudnessMeter::Biquad LoudnessMeter::designPreFilter (double sampleRate) noexcept
{
    // High shelf of the K-weighting: +4 dB above about 1.7 kHz (the head's acoustic effect). Below
    // about 3.4 kHz the shelf would begin above the highest frequency the rate carries: nothing is
    // lifted, and the stage passes the signal as it is (the design would be unstable there).
    const double warped = 5284.078578647628 / sampleRate; // pi * 1681.97 Hz / fs

    if (! (warped < halfPi))
        return { 1.0, 0.0, 0.0, 0.0, 0.0 };

    const double K = std::tan (warped);
    const double Vh = std::pow (10.0, 0.19999219269866736);
    const double Vb = std::pow (Vh, 0.4996667741545416);
    const double Q = 0.7071752369554196;
    const double a0 = 1.0 + K / Q + K * K;

    return { (Vh + Vb * K / Q + K * K) / a0, 2.0 * (K * K - Vh) / a0, (Vh - Vb * K / Q + K * K) / a0, 2.0 * (K * K - 1.0) / a0, (1.0 - K / Q + K * K) / a0 };
}

LoudnessMeter::Biquad LoudnessMeter::designHighPass (double sampleRate) noexcept
{
    // The revised low-frequency B-weighting curve: a high pass at about 38 Hz. Below about 76 Hz
    // the whole band the rate carries lies under the corner: nothing passes.
    const double warped = 119.8061151453059 / sampleRate; // pi * 38.14 Hz / fs

    if (! (warped < halfPi))
        return {};

    const double K = std::tan (warped);
    const double Q = 0.5003270373238773;
    const double a0 = 1.0 + K / Q + K * K;

    return { 1.0, -2.0, 1.0, 2.0 * (K * K - 1.0) / a0, (1.0 - K / Q + K * K) / a0 };
}

void LoudnessMeter::prepare (double sampleRate) noexcept
{
    preFilter = designPreFilter (sampleRate);
    highPass = designHighPass (sampleRate);

    for (int i = 0; i < histogramBins; ++i)
        binPower[i] = std::pow (10.0, ((i + 0.5) * 0.1 - 70.0 + 0.691) / 10.0);

    blockLength = std::max (1, static_cast<int32_t> (std::lround (sampleRate * 0.1)));
}

void LoudnessMeter::reset() noexcept
{
    std::fill (std::begin (filterStates), std::end (filterStates), 0.0);
    std::fill (std::begin (blockPowers), std::end (blockPowers), 0.0);
    std::fill (std::begin (histogram), std::end (histogram), int64_t { 0 });
    blockIndex = 0;
    blockCount = 0;
    sampleCount = 0;
    sum = 0.0;
    momentary = noValue;
    shortTerm = noValue;
    integrated = noValue;
}

inline void LoudnessMeter::addEnergy (double energy, double& accumulated, int32_t& counted) noexcept
{
    accumulated += energy;

    if (++counted >= blockLength)
    {
        sum = accumulated;
        sampleCount = counted;
        completeBlock();
        accumulated = 0.0;
        counted = 0;
    }
}

void LoudnessMeter::processBlock (const double* left, const double* right, int count, double* energies) noexcept
{
    // The filter states live in locals for the run, so that they stay in registers.
    const Biquad shelf = preFilter, pass = highPass;
    double st[8];
    std::copy (std::begin (filterStates), std::end (filterStates), st);
    double accumulated = sum;
    int32_t counted = sampleCount;

    for (int i = 0; i < count; ++i)
    {
        const double zL = weigh (shelf, pass, st, left[i]);
        const double zR = weigh (shelf, pass, st + 4, right != nullptr ? right[i] : 0.0);
        const double energy = zL * zL + zR * zR;
        addEnergy (energy, accumulated, counted);

        if (energies != nullptr)
            energies[i] = energy;
    }

    std::copy (st, st + 8, std::begin (filterStates));
    sum = accumulated;
    sampleCount = counted;
}

void LoudnessMeter::addEnergies (const double* energies, int count) noexcept
{
    double accumulated = sum;
    int32_t counted = sampleCount;

    for (int i = 0; i < count; ++i)
        addEnergy (energies[i], accumulated, counted);

    sum = accumulated;
    sampleCount = counted;
}

double LoudnessMeter::meanOfLastBlocks (int count) const noexcept { return meanOfLastInRing (blockPowers, blockRingSize, blockIndex, count); }

void LoudnessMeter::completeBlock() noexcept
{
    blockPowers[blockIndex] = sum / blockLength;
    blockIndex = (blockIndex + 1) % blockRingSize;
    blockCount = std::min (blockCount + 1, blockRingSize);
    sum = 0.0;
    sampleCount = 0;

    shortTerm = loudnessOf (meanOfLastBlocks (blockCount));

    if (blockCount < 4)
        return;

    momentary = loudnessOf (meanOfLastBlocks (4));

    if (std::isfinite (momentary) && momentary > -70.0)
    {
        const auto bin = static_cast<int> ((momentary + 70.0) * 10.0);
        ++histogram[std::min (histogramBins - 1, bin)];
    }

    updateIntegrated();
}

void LoudnessMeter::updateIntegrated() noexcept
{
    int64_t count = 0;
    double power = 0.0;

    for (int i = 0; i < histogramBins; ++i)
    {
        count += histogram[i];
        power += static_cast<double> (histogram[i]) * binPower[i];
    }

    const double absoluteGated = count > 0 ? power / static_cast<double> (count) : 0.0;

    // A bin passes the relative gate when its lower edge is at least 10 LU below that loudness.
    const double gateBin = std::ceil ((loudnessOf (absoluteGated) - 10.0 + 70.0) * 10.0);
    const int firstBin = gateBin > 0.0 ? static_cast<int> (gateBin) : 0;

    double gated = 0.0;

    if (firstBin < histogramBins)
    {
        int64_t gatedCount = 0;
        double gatedPower = 0.0;

        for (int i = firstBin; i < histogramBins; ++i)
        {
            gatedCount += histogram[i];
            gatedPower += static_cast<double> (histogram[i]) * binPower[i];
        }

        gated = gatedCount > 0 ? gatedPower / static_cast<double> (gatedCount) : 0.0;
    }

    integrated = loudnessOf (gated);
}

} // namespace velmora
