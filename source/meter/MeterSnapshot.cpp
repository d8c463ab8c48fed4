/*
 * Raises shared peak cells without locks and returns all published readings to their starting
 * values.
 */
#include "MeterSnapshot.h"

namespace velmora
{

void atomicMaximum (std::atomic<float>& cell, float value) noexcept
{
    // A failed exchange reloads current, so the test runs again against what another thread has
    // just stored, such as a reader's 0.
    float current = cell.load();

    // A NaN compares false, so it never replaces a value.
    while (value > current && ! cell.compare_exchange_weak (current, value))
    {
    }
}

void MeterSnapshot::clear() noexcept
{
    for (auto& channel : channels)
    {
        channel.vu.exchange (0.0f);

        for (int r = 0; r < readerSlotCount; ++r)
        {
            channel.vuPeak[r].exchange (0.0f);
            channel.truePeak[r].exchange (0.0f);

            for (auto& cell : channel.ppmPeak[r])
                cell.exchange (0.0f);
        }

        for (auto& cell : channel.ppm)
            cell.exchange (0.0f);
    }

    // Zero would count as a real, very loud reading.
    momentary.exchange (noLoudness);
    shortTerm.exchange (noLoudness);
    integrated.exchange (noLoudness);
}

} // namespace velmora
