#pragma once

namespace velmora
{

/** The mean of the `count` values written last into a ring of `size` values whose next write goes
    to `next` (the momentary and short-term windows of 100 ms block powers). */
inline double meanOfLastInRing (const double* ring, int size, int next, int count) noexcept
{
    double total = 0.0;
    int slot = next;

    for (int i = 0; i < count; ++i)
    {
        slot = slot == 0 ? size - 1 : slot - 1;
        total += ring[slot];
    }

    return total / count;
}

} // namespace velmora
