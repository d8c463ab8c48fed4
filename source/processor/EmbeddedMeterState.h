#pragma once

#include "meter/DisplayHolds.h"
#include "meter/MeterSnapshot.h"
#include "SettingsKey.h"

namespace velmora
{

/** Display state of the meter drawn inside a host's own track panels. It lives in the processor
    because that meter has no component that survives between two paints. */
struct EmbeddedMeterState
{
    GhostNeedle ghosts[MeterSnapshot::channelCount];
    PeakHold truePeaks[MeterSnapshot::channelCount];

    /** The display settings of the last paint; a change empties the holds. */
    SettingsKey settingsKey;

    double lastPaintTime = -1.0; // seconds
};

} // namespace velmora
