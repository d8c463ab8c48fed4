#pragma once

#include "../meter/NeedleModel.h"

#include <cstdint>

namespace velmora
{

/** Display state of the meter drawn inside a host's own track panels. It lives in the processor
    because that meter has no component that survives between two paints. */
struct EmbeddedMeterState
{
    struct Ghost
    {
        double level = 0.0;
        double expiry = -1.0;   // seconds
        NeedleState needle;
    };

    struct HeldPeak
    {
        double level = 0.0;
        double expiry = -1.0;   // seconds
    };

    /** Two 32-bit values whose change means the display must start afresh. */
    struct SettingsKey
    {
        uint32_t first = 0xffffffffu;
        uint32_t second = 0xffffffffu;
    };

    Ghost ghosts[3];
    HeldPeak truePeaks[3];
    SettingsKey modeAndHold;               // meter mode, hold index
    SettingsKey calibrationAndType;        // calibration, PPM type
    SettingsKey needlesAndInputs;          // single-needle flag, input channels
    double lastPaintTime = -1.0;           // seconds
};

} // namespace velmora
