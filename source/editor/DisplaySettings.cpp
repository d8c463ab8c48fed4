/*
 * Turns raw parameter values into one DisplaySettings and derives from it what the displays need.
 * readDisplaySettings finds the meter mode first, since the mode decides which hold, calibration
 * and needle parameters are read.
 */
#include "DisplaySettings.h"
#include "meter/MeterSnapshot.h"

#include <algorithm>

namespace velmora
{

FaceMode DisplaySettings::face() const noexcept
{
    switch (meter)
    {
        case MeterMode::vu: return FaceMode::vu;
        case MeterMode::lufs: return FaceMode::lufs;
        case MeterMode::ppm:
        // Relies on the PPM faces following ppmEbu in the same order as the values of PpmType.
        default: return static_cast<FaceMode> (static_cast<int> (FaceMode::ppmEbu) + static_cast<int> (ppmType));
    }
}

double DisplaySettings::holdSeconds() const noexcept { return static_cast<double> (std::clamp (holdIndex, 0, 3)); }

int DisplaySettings::ballistics() const noexcept { return ppmType == PpmType::din ? ppmTypeOne : ppmTypeTwo; }

SettingsKey DisplaySettings::key() const noexcept
{
    // The three loudness needle toggles are left out, so switching one doesn't change the key.
    return { static_cast<int> (meter), holdIndex, calibration, static_cast<int> (ppmType), singleFace ? 1 : 0, inputChannels };
}

DisplaySettings readDisplaySettings (const PanelSource& source)
{
    const auto index = [&source] (const char* id) { return juce::roundToInt (source.rawValue (id)); };
    const int inputChannels = source.inputChannels();

    DisplaySettings s;
    s.meter = meterModeOf (index (ParameterIds::meter));
    s.ppmType = ppmTypeOf (index (ParameterIds::ppmType));
    s.inputChannels = inputChannels;

    const auto& mode = parametersOf (s.meter);
    s.holdIndex = index (mode.hold);
    s.calibration = index (mode.calibration);
    // The null test must come first: a mode without a needle parameter has no ID to look up.
    s.singleFace = mode.needles == nullptr || inputChannels == 1 || index (mode.needles) == 1;

    s.showShortTerm = index (ParameterIds::lufsShortTerm) == 1;
    s.showMomentary = index (ParameterIds::lufsMomentary) == 1;
    s.showIntegrated = index (ParameterIds::lufsIntegrated) == 1;
    return s;
}

} // namespace velmora
