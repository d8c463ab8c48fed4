#include "ProgrammeLoudness.h"
#include "CleanSample.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace velmora
{

namespace
{
    std::size_t samplesIn (double sampleRate, double seconds) { return static_cast<std::size_t> (std::max (1L, std::lround (sampleRate * seconds))); }
}

void ProgrammeLoudness::prepare (double sampleRate, const std::vector<double>& channelWeights, bool keepHistory)
{
    preFilter = LoudnessMeter::designPreFilter (sampleRate);
    highPass = LoudnessMeter::designHighPass (sampleRate);

    channelFilters.assign (channelWeights.size(), {});

    for (std::size_t c = 0; c < channelWeights.size(); ++c)
        channelFilters[c].weight = channelWeights[c];

    momentaryLength = samplesIn (sampleRate, 0.4);
    shortTermLength = std::max (momentaryLength, samplesIn (sampleRate, 3.0));
    energies.assign (shortTermLength, 0.0);
    position = 0;
    momentaryOut = shortTermLength - momentaryLength;
    elapsed = 0;
    untilMomentaryRecount = momentaryLength;
    untilShortTermRecount = shortTermLength;
    windows = {};

    blockLength = static_cast<int> (samplesIn (sampleRate, 0.1));
    blockSamples = 0;
    blockSum = 0.0;
    blocks.clear (keepHistory);
}

void ProgrammeLoudness::weighChunk (const float* const* channels, int offset, int count, double* energy) noexcept
{
    std::fill (energy, energy + count, 0.0);
    const LoudnessMeter::Biquad shelf = preFilter, pass = highPass;
    const auto channelCount = channelFilters.size();

    // Two channels in one loop, so that their filters' dependency chains overlap.
    for (std::size_t c = 0; c < channelCount;)
    {
        auto& a = channelFilters[c];

        if (a.weight == 0.0)
        {
            ++c;
            continue;
        }

        std::size_t d = c + 1;
        while (d < channelCount && channelFilters[d].weight == 0.0)
            ++d;

        const float* x = channels[c] + offset;
        double sa[4];
        std::copy (std::begin (a.states), std::end (a.states), sa);

        if (d < channelCount)
        {
            auto& b = channelFilters[d];
            const float* y = channels[d] + offset;
            double sb[4];
            std::copy (std::begin (b.states), std::end (b.states), sb);

            for (int i = 0; i < count; ++i)
            {
                const double za = LoudnessMeter::weigh (shelf, pass, sa, cleanSample (x[i]));
                const double zb = LoudnessMeter::weigh (shelf, pass, sb, cleanSample (y[i]));
                energy[i] += a.weight * za * za + b.weight * zb * zb;
            }

            std::copy (sb, sb + 4, std::begin (b.states));
            c = d + 1;
        }
        else
        {
            for (int i = 0; i < count; ++i)
            {
                const double za = LoudnessMeter::weigh (shelf, pass, sa, cleanSample (x[i]));
                energy[i] += a.weight * za * za;
            }

            c = d;
        }

        std::copy (sa, sa + 4, std::begin (a.states));
    }
}

double ProgrammeLoudness::recount (std::size_t length) const noexcept
{
    // The last `length` energies end just before `position`; they may wrap around the ring.
    const std::size_t ring = energies.size();
    double total = 0.0;

    if (length <= position)
    {
        for (std::size_t k = position - length; k < position; ++k)
            total += energies[k];
    }
    else
    {
        for (std::size_t k = 0; k < position; ++k)
            total += energies[k];

        for (std::size_t k = ring - (length - position); k < ring; ++k)
            total += energies[k];
    }

    return total;
}

std::size_t ProgrammeLoudness::quietRun (int remaining) const noexcept
{
    // A run with nothing to do between its samples: neither ring position wraps, no sum is
    // recounted (a recount comes before its sample's maximum, so that sample is stepped alone),
    // and the block ends at most on its last sample.
    return std::min ({ static_cast<std::size_t> (remaining), energies.size() - position, energies.size() - momentaryOut, untilMomentaryRecount - 1,
                       untilShortTermRecount - 1, static_cast<std::size_t> (blockLength - blockSamples) });
}

void ProgrammeLoudness::slideRun (const double* in, std::size_t run, WindowSums& s) noexcept
{
    const std::size_t ring = energies.size();
    const double* leaving = energies.data() + momentaryOut;
    double* kept = energies.data() + position;
    double mSum = s.momentary, sSum = s.shortTerm, mMax = s.maximumMomentary, sMax = s.maximumShortTerm, mFresh = s.freshMomentary, sFresh = s.freshShortTerm;
    double block = blockSum;

    // The ring starts as silence, so the sums over the first, partial windows never exceed the
    // first full window's: the maxima need no special start.
    for (std::size_t k = 0; k < run; ++k)
    {
        const double x = in[k];
        mSum += x - leaving[k];
        sSum += x - kept[k];
        kept[k] = x;
        mFresh += x;
        sFresh += x;
        mMax = mSum > mMax ? mSum : mMax;
        sMax = sSum > sMax ? sSum : sMax;
        block += x;
    }

    s = { mSum, sSum, mMax, sMax, mFresh, sFresh };
    blockSum = block;
    position = position + run == ring ? 0 : position + run;
    momentaryOut = momentaryOut + run == ring ? 0 : momentaryOut + run;
    untilMomentaryRecount -= run;
    untilShortTermRecount -= run;
    blockSamples += static_cast<int> (run);

    if (blockSamples == blockLength)
        completeBlock();
}

void ProgrammeLoudness::slideOne (double x, WindowSums& s) noexcept
{
    double* e = energies.data();
    s.momentary += x - e[momentaryOut];
    s.shortTerm += x - e[position];
    e[position] = x;

    if (++position == energies.size())
        position = 0;

    if (++momentaryOut == energies.size())
        momentaryOut = 0;

    s.freshMomentary += x;
    s.freshShortTerm += x;

    // Running sums drift by rounding after a loud passage; a recount once per window keeps them
    // exact. A window's recount falls every window length, so it adds up just the energies since
    // the last one: summed as they come (as the recount would, oldest first) it costs nothing more.
    // Only a momentary window that wraps around the ring is summed there, in the ring's order.
    if (--untilMomentaryRecount == 0)
    {
        s.momentary = momentaryLength <= position ? s.freshMomentary : recount (momentaryLength);
        s.freshMomentary = 0.0;
        untilMomentaryRecount = momentaryLength;
    }

    if (--untilShortTermRecount == 0)
    {
        s.shortTerm = s.freshShortTerm; // the whole ring, from its start: the short-term window is the ring
        s.freshShortTerm = 0.0;
        untilShortTermRecount = shortTermLength;
    }

    s.maximumMomentary = s.momentary > s.maximumMomentary ? s.momentary : s.maximumMomentary;
    s.maximumShortTerm = s.shortTerm > s.maximumShortTerm ? s.shortTerm : s.maximumShortTerm;
    blockSum += x;

    if (++blockSamples == blockLength)
        completeBlock();
}

void ProgrammeLoudness::slide (const double* energy, int count) noexcept
{
    auto sums = windows;

    for (int i = 0; i < count;)
    {
        if (const auto run = quietRun (count - i); run > 0)
        {
            slideRun (energy + i, run, sums);
            i += static_cast<int> (run);
        }
        else
        {
            slideOne (energy[i++], sums);
        }
    }

    elapsed += static_cast<std::size_t> (count);
    windows = sums;
}

void ProgrammeLoudness::process (const float* const* channels, int count) noexcept
{
    if (energies.empty())
        return;

    double energy[chunkLength];

    for (int offset = 0; offset < count; offset += chunkLength)
    {
        const int length = std::min (chunkLength, count - offset);
        weighChunk (channels, offset, length, energy);
        slide (energy, length);
    }
}

void ProgrammeLoudness::processWeighted (const double* energy, int count) noexcept
{
    if (! energies.empty() && count > 0)
        slide (energy, count);
}

void ProgrammeLoudness::completeBlock() noexcept
{
    blocks.add (blockSum / blockLength);
    blockSum = 0.0;
    blockSamples = 0;
}

} // namespace velmora
