#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velmora
{

/** Which meter face the displays show (the "meter" parameter's choice index). */
enum class MeterMode
{
    vu = 0,
    ppm = 1,
    lufs = 2
};

/** The programme-meter scale (the "ppm_type" choice index). DIN reads ballistics type I, EBU and
    BBC type II. */
enum class PpmType
{
    ebu = 0,
    bbc = 1,
    din = 2
};

/** Identifiers of the twelve host parameters, in the order the host sees them. */
namespace ParameterIds
{
    inline constexpr const char* meter = "meter";
    inline constexpr const char* vuCalibration = "cal";
    inline constexpr const char* vuHold = "hold";
    inline constexpr const char* vuMode = "mode";
    inline constexpr const char* ppmType = "ppm_type";
    inline constexpr const char* ppmAlignment = "ppm_cal";
    inline constexpr const char* ppmHold = "ppm_hold";
    inline constexpr const char* ppmMode = "ppm_mode";
    inline constexpr const char* lufsHold = "lufs_hold";
    inline constexpr const char* lufsMomentary = "lufs_m";
    inline constexpr const char* lufsShortTerm = "lufs_s";
    inline constexpr const char* lufsIntegrated = "lufs_i";
}

/** Version hint of every parameter identifier. */
inline constexpr int parameterVersionHint = 1;

/** Hold choice index n means a hold of n seconds; 0 is "OFF". */
juce::StringArray holdChoices();

/** 0 "STEREO" (one needle per input channel), 1 "MONO" (one needle on |L + R| / 2). */
juce::StringArray needleChoices();

/** The twelve display parameters; the audio thread never reads them. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** Index of an enum as the parameter stores it. */
template <typename Enum>
constexpr int indexOf (Enum value) noexcept
{
    return static_cast<int> (value);
}

} // namespace velmora
