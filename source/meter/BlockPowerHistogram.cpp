#include "BlockPowerHistogram.h"
#include "LoudnessMeter.h"

#include <algorithm>
#include <cmath>

namespace velmora
{

BlockPowerHistogram::BlockPowerHistogram() : counts (static_cast<size_t> (binCount), 0), powers (static_cast<size_t> (binCount), 0.0) {}

void BlockPowerHistogram::clear() noexcept
{
    std::fill (counts.begin(), counts.end(), int64_t { 0 });
    std::fill (powers.begin(), powers.end(), 0.0);
    count = 0;
    totalPower = 0.0;
}

void BlockPowerHistogram::add (double power) noexcept
{
    if (! std::isfinite (power))
        return;

    const double loudness = LoudnessMeter::loudnessOf (power);

    if (! (loudness > absoluteGate))
        return;

    const auto bin = static_cast<size_t> (std::min (binCount - 1, static_cast<int> ((loudness - absoluteGate) / binWidth)));
    ++counts[bin];
    powers[bin] += power;
    ++count;
    totalPower += power;
}

void BlockPowerHistogram::merge (const BlockPowerHistogram& other) noexcept
{
    for (size_t bin = 0; bin < counts.size(); ++bin)
    {
        counts[bin] += other.counts[bin];
        powers[bin] += other.powers[bin];
    }

    count += other.count;
    totalPower += other.totalPower;
}

int BlockPowerHistogram::firstBinAbove (double relativeGate) const noexcept
{
    const double gate = LoudnessMeter::loudnessOf (totalPower / static_cast<double> (count)) + relativeGate;
    const double position = (gate - absoluteGate) / binWidth;

    if (position <= 0.0)
        return 0;

    // The bin the gate falls in holds blocks on both sides of it: it passes when its blocks' mean
    // does. The top bin holds every block above its lower edge, so a gate above that edge (a
    // programme louder than about +40 LUFS) falls in it too.
    const int straddling = std::min (static_cast<int> (position), binCount - 1);
    const auto s = static_cast<size_t> (straddling);

    if (counts[s] > 0 && LoudnessMeter::loudnessOf (powers[s] / static_cast<double> (counts[s])) > gate)
        return straddling;

    return straddling + 1;
}

double BlockPowerHistogram::gatedLoudness (double relativeGate) const noexcept
{
    if (count == 0)
        return LoudnessMeter::noValue;

    int64_t gatedCount = 0;
    double gatedPower = 0.0;

    for (auto bin = static_cast<size_t> (firstBinAbove (relativeGate)); bin < counts.size(); ++bin)
    {
        gatedCount += counts[bin];
        gatedPower += powers[bin];
    }

    return gatedCount > 0 ? LoudnessMeter::loudnessOf (gatedPower / static_cast<double> (gatedCount)) : LoudnessMeter::noValue;
}

double BlockPowerHistogram::loudnessAtIndex (int firstBin, int64_t k) const noexcept
{
    int64_t below = 0;

    for (auto bin = static_cast<size_t> (firstBin); bin < counts.size(); ++bin)
    {
        below += counts[bin];

        // The blocks of one bin lie within 0.01 LU of each other; their mean stands for each of them.
        if (k < below)
            return LoudnessMeter::loudnessOf (powers[bin] / static_cast<double> (counts[bin]));
    }

    return LoudnessMeter::noValue;
}

BlockPowerHistogram::Spread BlockPowerHistogram::spread (double relativeGate, double lowPercentile, double highPercentile) const noexcept
{
    if (count == 0)
        return {};

    const int first = firstBinAbove (relativeGate);
    int64_t passing = 0;

    for (auto bin = static_cast<size_t> (first); bin < counts.size(); ++bin)
        passing += counts[bin];

    if (passing == 0)
        return {};

    const auto indexOf = [passing] (double p) { return static_cast<int64_t> (std::llround (static_cast<double> (passing - 1) * p)); };

    return { true, loudnessAtIndex (first, indexOf (lowPercentile)), loudnessAtIndex (first, indexOf (highPercentile)) };
}

} // namespace velmora
