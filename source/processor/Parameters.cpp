#include "Parameters.h"
#include "meter/Calibration.h"

namespace velmora
{

juce::StringArray holdChoices() { return { "OFF", "1 s", "2 s", "3 s" }; }

juce::StringArray needleChoices() { return { "STEREO", "MONO" }; }

juce::StringArray meterChoices() { return { "VU", "PPM", "LUFS" }; }

juce::StringArray ppmTypeChoices() { return { "EBU", "BBC", "DIN" }; }

const ModeParameters& parametersOf (MeterMode mode) noexcept
{
    static constexpr ModeParameters table[] = {
        { ParameterIds::vuHold, ParameterIds::vuCalibration, ParameterIds::vuMode },
        { ParameterIds::ppmHold, ParameterIds::ppmAlignment, ParameterIds::ppmMode },
        { ParameterIds::lufsHold, ParameterIds::ppmAlignment, nullptr },
    };

    return table[static_cast<int> (mode)];
}

MeterMode meterModeOf (int index) noexcept { return static_cast<MeterMode> (juce::jlimit (0, 2, index)); }

PpmType ppmTypeOf (int index) noexcept { return static_cast<PpmType> (juce::jlimit (0, 2, index)); }

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using juce::ParameterID;
    auto id = [] (const char* name) { return ParameterID { name, parameterVersionHint }; };
    const auto dbfs = juce::AudioParameterIntAttributes().withLabel ("dBFS");

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (std::make_unique<juce::AudioParameterChoice> (id (ParameterIds::meter), "Meter", meterChoices(), 0));
    layout.add (std::make_unique<juce::AudioParameterInt> (id (ParameterIds::vuCalibration), "VU Calibration", lowestCalibrationDbfs, highestCalibrationDbfs,
                                                           defaultCalibrationDbfs, dbfs));
    layout.add (std::make_unique<juce::AudioParameterChoice> (id (ParameterIds::vuHold), "VU Hold", holdChoices(), 1));
    layout.add (std::make_unique<juce::AudioParameterChoice> (id (ParameterIds::vuMode), "VU Mode", needleChoices(), 0));
    layout.add (std::make_unique<juce::AudioParameterChoice> (id (ParameterIds::ppmType), "PPM Type", ppmTypeChoices(), 0));
    layout.add (std::make_unique<juce::AudioParameterInt> (id (ParameterIds::ppmAlignment), "PPM Alignment", lowestCalibrationDbfs, highestCalibrationDbfs,
                                                           defaultCalibrationDbfs, dbfs));
    layout.add (std::make_unique<juce::AudioParameterChoice> (id (ParameterIds::ppmHold), "PPM Hold", holdChoices(), 1));
    layout.add (std::make_unique<juce::AudioParameterChoice> (id (ParameterIds::ppmMode), "PPM Mode", needleChoices(), 0));
    layout.add (std::make_unique<juce::AudioParameterChoice> (id (ParameterIds::lufsHold), "LUFS TP Hold", holdChoices(), 1));
    layout.add (std::make_unique<juce::AudioParameterBool> (id (ParameterIds::lufsMomentary), "LUFS Momentary", false));
    layout.add (std::make_unique<juce::AudioParameterBool> (id (ParameterIds::lufsShortTerm), "LUFS Short-Term", true));
    layout.add (std::make_unique<juce::AudioParameterBool> (id (ParameterIds::lufsIntegrated), "LUFS Integrated", false));

    return layout;
}

} // namespace velmora
