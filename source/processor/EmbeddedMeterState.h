#pragma once

#include "../meter/DisplayHolds.h"
#include "../meter/MeterSnapshot.h"

#include <array>

namespace velmora
{

/** Display state of the meter drawn inside a host's own track panels. It lives in the processor
    because that meter has no component that survives between two paints. */
struct EmbeddedMeterState
{
    GhostNeedle ghosts[MeterSnapshot::channelCount];
    PeakHold truePeaks[MeterSnapshot::channelCount];

    /** The display settings of the last paint (mode, hold, calibration, PPM type, single needle,
        input channels); all bits set until the first. A change empties the holds. */
    std::array<int, 6> settingsKey { -1, -1, -1, -1, -1, -1 };

    double lastPaintTime = -1.0; // seconds
};

} // namespace velmora
