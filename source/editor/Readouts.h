#pragma once

#include "../ui/Dial.h"

namespace velmora
{

/** The texts the editor shows for numbers: one decimal, halves away from zero, the minus sign
    U+2212, an optional plus. A value that rounds to zero reads 0.0 without a sign. */
juce::String formatLevel (double x, bool showPlus);

namespace ReadoutTexts
{
    juce::String minusSign();        // U+2212
    juce::String minusInfinity();    // U+2212 U+221E: too small to read
    juce::String noValue();          // U+2014: nothing to show yet

    /** dBTP of a held true peak (linear); minus infinity below 1e-6. */
    juce::String truePeak (double linear);

    /** Whether a held true peak is over full scale (above 0 dBTP). */
    bool isOver (double linear) noexcept;

    /** A level in the unit of the face: VU relative to 0 VU (J linear relative to the calibration),
        PPM in dB relative to alignment (DIN relative to DIN 0). Minus infinity when not above 1e-10. */
    juce::String level (int faceMode, double linear, int calibration);

    /** A loudness in LUFS without plus sign; "—" at -99 or below. */
    juce::String loudness (double lufs);

    /** "−18 dBFS = 0 VU" (VU) or "−18 dBFS" (PPM). */
    juce::String calibrationCaption (int calibration, bool vu);
}

/** What the face strip shows for LUFS: short-term, integrated, momentary, true peak. */
std::vector<DialReadout> loudnessReadouts (double shortTerm, double integrated, double momentary, double heldTruePeak);

/** What the single face shows for VU or PPM: true peak, level and held level (hold index 0 = OFF). */
std::vector<DialReadout> levelReadouts (int faceMode, double heldTruePeak, double level, double heldLevel, int holdIndex, int calibration);

} // namespace velmora
