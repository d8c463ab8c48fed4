#pragma once

#include "PanelSource.h"

#include "meter/Calibration.h"
#include "processor/Parameters.h"
#include "processor/SettingsKey.h"
#include "ui/ScaleLaws.h"

namespace velmora
{

/** The settings a display works with, read from the parameters and the processor on every frame. */
struct DisplaySettings
{
    MeterMode meter = MeterMode::vu;
    PpmType ppmType = PpmType::ebu;
    int holdIndex = 1; // of the current mode: 0 OFF, 1..3 seconds
    int calibration = defaultCalibrationDbfs; // dBFS of the current mode's reference mark
    bool singleFace = false; // one needle: LUFS, a mono track, or MONO needles
    int inputChannels = 2;
    bool showShortTerm = true, showMomentary = false, showIntegrated = false;

    /** The face these settings show: VU, PPM by its type, or LUFS. */
    FaceMode face() const noexcept;

    /** Seconds the holds keep a maximum. */
    double holdSeconds() const noexcept;

    /** The PPM ballistics the face reads: type I for DIN, type II for EBU and BBC. */
    int ballistics() const noexcept;

    /** What a display must start afresh for when it changes. */
    SettingsKey key() const noexcept;
};

/** The settings as the parameters and the input channel count give them now. */
DisplaySettings readDisplaySettings (const PanelSource& source);

} // namespace velmora
