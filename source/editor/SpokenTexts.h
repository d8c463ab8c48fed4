#pragma once

#include "processor/Parameters.h"
#include "ui/ScaleLaws.h"

#include <juce_core/juce_core.h>

namespace velmora
{

/** What a screen reader says for the panel's controls and readings, in the language in force.
    Captions that are abbreviations or units ("VU", "EBU", "1 s") are said as they are shown; words
    shown in capitals are said as words of the language in force. */
namespace SpokenTexts
{
    juce::String aboutButton(); // "About Velmora"
    juce::String meterRow(); // "Meter"
    juce::String languageButton(); // "Language: English"
    juce::String tipsButton(); // "Tooltips"
    juce::String calibrationDial(); // "VU calibration"
    juce::String alignmentDial(); // "PPM alignment"
    juce::String holdRow(); // "Hold"
    juce::String truePeakHoldRow(); // "True peak hold"
    juce::String needlesRow(); // "Needles"
    juce::String ppmScaleRow(); // "PPM scale"

    /** A button's caption as words: "OFF" is "Off" or "Apagado", "SHORT-TERM" "Short-term" or
        "Corto plazo"; a caption with no words ("VU", "2 s") as it is. */
    juce::String caption (const juce::String& shown);

    /** The title of a face: "Left VU", "Right PPM BBC", "VU" for a single face (channel 2),
        "Short-term loudness" on the LUFS face. */
    juce::String faceTitle (FaceMode face, int channel);

    /** "Left true peak", "Right true peak", or "True peak" for channel 2. */
    juce::String truePeakTitle (int channel);

    /** The titles of a single face's readouts, in the order the face shows them (loudnessReadouts,
        levelReadouts). */
    juce::StringArray readoutTitles (FaceMode face);

    /** A number as the panel shows it, with its unit, said plainly: "-3.2 VU", "minus infinity
        dBTP", "no value" for the dash. */
    juce::String value (const juce::String& shown, const juce::String& unit);

    juce::String over(); // "over": a true peak above 0 dBTP
    juce::String held(); // "held"

    /** The window's name with the mode in force: "Velmora, VU". */
    juce::String windowTitle (MeterMode meter);
}

} // namespace velmora
