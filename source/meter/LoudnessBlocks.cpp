/*
 * Keeps block powers in a ring and, as each one arrives, feeds the means over the last 4 and last
 * 30 to the histograms; the getters change nothing.
 */
#include "LoudnessBlocks.h"
#include "BlockRing.h"

#include <algorithm>
#include <iterator>

namespace velmora
{

void LoudnessBlocks::clear (bool keepHistory) noexcept
{
    std::fill (std::begin (powers), std::end (powers), 0.0);
    index = 0;
    done = 0;
    keepingHistory = keepHistory;
    history.clear();
    gatingBlocks.clear();
    shortTermBlocks.clear();
}

void LoudnessBlocks::add (double power) noexcept
{
    powers[index] = power;
    index = (index + 1) % ringSize;
    ++done;

    if (keepingHistory)
        history.push_back (static_cast<float> (power));

    // Windows overlap: every block from the fourth on ends a new one, so 10 blocks give 7 gating
    // entries.
    if (done >= 4)
        gatingBlocks.add (meanOfLast (4));

    if (done >= ringSize)
        shortTermBlocks.add (meanOfLast (ringSize));
}

double LoudnessBlocks::meanOfLast (int wanted) const noexcept
{
    // Unfilled slots hold 0 and would pull the mean down: after 12 blocks, a request for 30
    // averages 12.
    const int available = static_cast<int> (std::min<int64_t> (done, wanted));
    return available == 0 ? 0.0 : meanOfLastInRing (powers, ringSize, index, available);
}

double LoudnessBlocks::getMomentary() const noexcept { return done >= 4 ? LoudnessMeter::loudnessOf (meanOfLast (4)) : LoudnessMeter::noValue; }

double LoudnessBlocks::getShortTerm() const noexcept { return done > 0 ? LoudnessMeter::loudnessOf (meanOfLast (ringSize)) : LoudnessMeter::noValue; }

} // namespace velmora
