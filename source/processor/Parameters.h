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

/** The whole dBFS levels the calibration parameters ("cal", "ppm_cal") can hold. */
inline constexpr int lowestCalibrationDbfs = -24;
inline constexpr int highestCalibrationDbfs = -6;

/** Version hint of every parameter identifier. */
inline constexpr int parameterVersionHint = 1;

/** The parameters each meter mode reads besides "meter" itself. */
struct ModeParameters
{
    const char* hold; // the hold choice of the mode
    const char* calibration; // the level that reads the mode's reference mark
    const char* needles; // stereo or mono needles; none for LUFS, which has one face
};

/** The table of what differs per mode, indexed by MeterMode. LUFS has no calibration of its own:
    the displays watch the PPM alignment there, as the other non-VU mode. */
const ModeParameters& parametersOf (MeterMode mode) noexcept;

/** The choice texts of "meter" and "ppm_type", in index order. */
juce::StringArray meterChoices();
juce::StringArray ppmTypeChoices();

/** Hold choice index n means a hold of n seconds; 0 is "OFF". */
juce::StringArray holdChoices();

/** 0 "STEREO" (one needle per input channel), 1 "MONO" (one needle on |L + R| / 2). */
juce::StringArray needleChoices();

/** The twelve display parameters, in the host's order; the audio thread never reads them. */
std::vector<std::unique_ptr<juce::RangedAudioParameter>> createParameters();

/** The same as the processor's parameter tree takes them. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** A choice index as the enum it stands for, clamped into the enum's range. */
MeterMode meterModeOf (int index) noexcept;
PpmType ppmTypeOf (int index) noexcept;

} // namespace velmora
