#pragma once

#include "LoudnessReadings.h"
#include "ui/DialPicture.h"

namespace velmora
{

/** The texts the editor shows for numbers: one decimal, halves away from zero, the minus sign
    U+2212, an optional plus. A value that rounds to zero reads 0.0 without a sign. */
juce::String formatLevel (double x, bool showPlus);

namespace ReadoutTexts
{
    juce::String minusSign(); // U+2212
    juce::String minusInfinity(); // U+2212 U+221E: too small to read
    juce::String noValue(); // U+2014: nothing to show yet

    /** dBTP of a held true peak (linear); minus infinity below 1e-6. */
    juce::String truePeak (double linear);

    /** Whether a held true peak is over full scale (above 0 dBTP). */
    bool isOver (double linear) noexcept;

    /** A level in the unit of its face (faceLevel), with a plus sign; minus infinity for a level
        too small to read. */
    juce::String level (double faceValue);

    /** A loudness in LUFS without plus sign; "—" where it has no value (isShownLoudness). */
    juce::String loudness (double lufs);

    /** "−18 dBFS = 0 VU" (VU) or "−18 dBFS" (PPM). */
    juce::String calibrationCaption (int calibration, bool vu);
}

/** What the face strip shows for LUFS: short-term, integrated, momentary, true peak. */
std::vector<DialReadout> loudnessReadouts (const LoudnessReadings& loudness, double heldTruePeak);

/** What the single face shows for VU or PPM: true peak, level and held level (levels in the face's
    unit; hold index 0 = OFF). */
std::vector<DialReadout> levelReadouts (FaceMode face, double heldTruePeak, double level, double heldLevel, int holdIndex);

} // namespace velmora
