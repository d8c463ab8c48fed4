/*
 * Defines the host parameters, the texts of their choices and the lookup from a meter mode to the
 * parameters it uses. Choices travel as indices: the texts here, the enums and the saved states
 * all rely on the same numbering. createParameters builds the list, and createParameterLayout
 * wraps it for the parameter tree.
 */
#include "Parameters.h"
#include "meter/Calibration.h"

namespace velmora
{

// The position is the number of seconds, so a new entry must keep index and duration equal.
juce::StringArray holdChoices() { return { "OFF", "1 s", "2 s", "3 s" }; }

juce::StringArray needleChoices() { return { "STEREO", "MONO" }; }

juce::StringArray meterChoices() { return { "VU", "PPM", "LUFS" }; }

// Saved states hold the index, not the text, so reordering these would change what existing
// projects show.
juce::StringArray ppmTypeChoices() { return { "EBU", "BBC", "DIN" }; }

const ModeParameters& parametersOf (MeterMode mode) noexcept
{
    // Rows follow the values of MeterMode: vu 0, ppm 1, lufs 2. The null in the last row means
    // callers must check needles before using it.
    static constexpr ModeParameters table[] = {
        { ParameterIds::vuHold, ParameterIds::vuCalibration, ParameterIds::vuMode },
        { ParameterIds::ppmHold, ParameterIds::ppmAlignment, ParameterIds::ppmMode },
        { ParameterIds::lufsHold, ParameterIds::ppmAlignment, nullptr },
    };

    // The index is not checked, so a mode made from a raw number should come through meterModeOf.
    return table[static_cast<int> (mode)];
}

// The upper limit has to grow with the enum: an index of 5 gives 2, lufs.
MeterMode meterModeOf (int index) noexcept { return static_cast<MeterMode> (juce::jlimit (0, 2, index)); }

PpmType ppmTypeOf (int index) noexcept { return static_cast<PpmType> (juce::jlimit (0, 2, index)); }

std::vector<std::unique_ptr<juce::RangedAudioParameter>> createParameters()
{
    using juce::ParameterID;
    // Saved values are matched by this identifier, so renaming one makes older states fall back to
    // the default.
    auto id = [] (const char* name) { return ParameterID { name, parameterVersionHint }; };
    const auto dbfs = juce::AudioParameterIntAttributes().withLabel ("dBFS");

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;

    // The order of these calls is the order the host sees and the order in which PluginState
    // writes the values.
    parameters.push_back (std::make_unique<juce::AudioParameterChoice> (id (ParameterIds::meter), "Meter", meterChoices(), 0));
    parameters.push_back (std::make_unique<juce::AudioParameterInt> (id (ParameterIds::vuCalibration), "VU Calibration", lowestCalibrationDbfs,
                                                                     highestCalibrationDbfs, defaultCalibrationDbfs, dbfs));
    // Default index 1 is "1 s", as for the other two holds.
    parameters.push_back (std::make_unique<juce::AudioParameterChoice> (id (ParameterIds::vuHold), "VU Hold", holdChoices(), 1));
    parameters.push_back (std::make_unique<juce::AudioParameterChoice> (id (ParameterIds::vuMode), "VU Mode", needleChoices(), 0));
    parameters.push_back (std::make_unique<juce::AudioParameterChoice> (id (ParameterIds::ppmType), "PPM Type", ppmTypeChoices(), 0));
    parameters.push_back (std::make_unique<juce::AudioParameterInt> (id (ParameterIds::ppmAlignment), "PPM Alignment", lowestCalibrationDbfs,
                                                                     highestCalibrationDbfs, defaultCalibrationDbfs, dbfs));
    parameters.push_back (std::make_unique<juce::AudioParameterChoice> (id (ParameterIds::ppmHold), "PPM Hold", holdChoices(), 1));
    parameters.push_back (std::make_unique<juce::AudioParameterChoice> (id (ParameterIds::ppmMode), "PPM Mode", needleChoices(), 0));
    parameters.push_back (std::make_unique<juce::AudioParameterChoice> (id (ParameterIds::lufsHold), "LUFS TP Hold", holdChoices(), 1));
    parameters.push_back (std::make_unique<juce::AudioParameterBool> (id (ParameterIds::lufsMomentary), "LUFS Momentary", false));
    parameters.push_back (std::make_unique<juce::AudioParameterBool> (id (ParameterIds::lufsShortTerm), "LUFS Short-Term", true));
    parameters.push_back (std::make_unique<juce::AudioParameterBool> (id (ParameterIds::lufsIntegrated), "LUFS Integrated", false));

    return parameters;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    // Held in a named vector because the layout moves the parameters out through the iterators, as
    // unique pointers cannot be copied.
    auto parameters = createParameters();
    return juce::AudioProcessorValueTreeState::ParameterLayout (parameters.begin(), parameters.end());
}

} // namespace velmora
