/*
 * Tracks the highest mean energy of a sample stream over a 0.4 s and a 3 s window. Each filtered,
 * squared and summed sample pair enters a ring and both running sums, while the energy leaving a
 * full window is subtracted. Until prepare has run, the ring is empty and process returns at once.
 */
#include "SlidingLoudness.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace velmora
{

void SlidingLoudness::prepare (double sampleRate)
{
    preFilter = LoudnessMeter::designPreFilter (sampleRate);
    highPass = LoudnessMeter::designHighPass (sampleRate);
    // At 48000 Hz the windows hold 19200 and 144000 samples; the minimum of 1 keeps later divisors
    // above zero.
    momentaryLength = static_cast<size_t> (std::max (1L, std::lround (sampleRate * 0.4)));
    shortTermLength = static_cast<size_t> (std::max (1L, std::lround (sampleRate * 3.0)));
    energies.assign (shortTermLength, 0.0);
    std::fill (std::begin (states), std::end (states), 0.0);
    position = elapsed = sinceRefresh = 0;
    momentarySum = shortTermSum = 0.0;
    maximumMomentaryPower = maximumShortTermPower = 0.0;
}

void SlidingLoudness::refreshSums() noexcept
{
    // Running sums drift by rounding after a loud passage; recounting once per window keeps them exact.
    momentarySum = 0.0;
    shortTermSum = 0.0;
    const size_t ring = energies.size();

    for (size_t back = 1; back <= std::min (elapsed, shortTermLength); ++back)
    {
        // position is the next slot to write, so back = 1 is the newest energy; adding ring first
        // keeps the unsigned subtraction from wrapping.
        const double e = energies[(position + ring - back) % ring];
        shortTermSum += e;

        if (back <= momentaryLength)
            momentarySum += e;
    }

    sinceRefresh = 0;
}

void SlidingLoudness::process (double left, double right) noexcept
{
    if (energies.empty())
        return;

    const double zL = LoudnessMeter::weigh (preFilter, highPass, states, left);
    const double zR = LoudnessMeter::weigh (preFilter, highPass, states + 4, right);
    const double energy = zL * zL + zR * zR;
    const size_t ring = energies.size();

    if (elapsed >= momentaryLength)
        momentarySum -= energies[(position + ring - momentaryLength) % ring];

    // The ring is exactly as long as this window, so the energy leaving it sits in the slot about
    // to be overwritten and must be subtracted before the store.
    if (elapsed >= shortTermLength)
        shortTermSum -= energies[position];

    energies[position] = energy;
    position = (position + 1) % ring;
    momentarySum += energy;
    shortTermSum += energy;
    ++elapsed;

    if (++sinceRefresh >= momentaryLength)
        refreshSums();

    if (elapsed >= momentaryLength)
        maximumMomentaryPower = std::max (maximumMomentaryPower, momentarySum / static_cast<double> (momentaryLength));

    if (elapsed >= shortTermLength)
        maximumShortTermPower = std::max (maximumShortTermPower, shortTermSum / static_cast<double> (shortTermLength));
}

} // namespace velmora
