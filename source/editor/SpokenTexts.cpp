/*
 * Supplies the phrases a screen reader speaks, picking Spanish or English at each call from the
 * language in force. No text is kept here, so a caller that has already set a title or value must
 * ask again after a language switch. Fixed phrases go straight through say, titles join a
 * translated word to the name of a scale, and value turns the texts of ReadoutTexts into speakable
 * ones.
 */
#include "SpokenTexts.h"
#include "Readouts.h"

#include "../prefs/LanguageChoice.h"

namespace velmora
{

namespace
{
    // The literals hold accented letters as UTF-8 bytes, so they must be wrapped in
    // CharPointer_UTF8: juce::String expects plain ASCII from a bare char pointer.
    juce::String say (const char* spanish, const char* english) { return juce::String (juce::CharPointer_UTF8 (isEnglish() ? english : spanish)); }

    struct CaptionWords
    {
        const char* shown;
        const char* spanish;
        const char* english;
    };

    // A hex escape swallows every hex digit after it, so an accented letter followed by a to f
    // needs the literal split in two.
    constexpr CaptionWords captionWords[] = {
        { "OFF", "Apagado", "Off" },
        { "STEREO", "Est\xc3\xa9reo", "Stereo" },
        { "MONO", "Mono", "Mono" },
        { "SHORT-TERM", "Corto plazo", "Short-term" },
        { "MOMENTARY", "Moment\xc3\xa1neo", "Momentary" },
        { "INTEGRATED", "Integrado", "Integrated" },
        { "RESET", "Reiniciar", "Reset" },
    };

    // Counts from ppmEbu, which gives index 0, so the PPM faces must stay consecutive in FaceMode
    // and in the order of ppmTypeChoices. Callers rule out the VU and LUFS faces first.
    juce::String ppmName (FaceMode face) { return "PPM " + ppmTypeChoices()[static_cast<int> (face) - static_cast<int> (FaceMode::ppmEbu)]; }
}

namespace SpokenTexts
{
    juce::String aboutButton() { return say ("Acerca de Velmora", "About Velmora"); }
    juce::String meterRow() { return say ("Medidor", "Meter"); }
    juce::String languageButton() { return say ("Idioma: espa\xc3\xb1ol", "Language: English"); }
    juce::String tipsButton() { return say ("Ayudas emergentes", "Tooltips"); }
    juce::String calibrationDial() { return say ("Calibraci\xc3\xb3n del VU", "VU calibration"); }
    juce::String alignmentDial() { return say ("Alineaci\xc3\xb3n del PPM", "PPM alignment"); }
    juce::String holdRow() { return say ("Retenci\xc3\xb3n", "Hold"); }
    juce::String truePeakHoldRow() { return say ("Retenci\xc3\xb3n del true peak", "True peak hold"); }
    juce::String needlesRow() { return say ("Agujas", "Needles"); }
    juce::String ppmScaleRow() { return say ("Escala del PPM", "PPM scale"); }

    juce::String caption (const juce::String& shown)
    {
        // The match is exact and case-sensitive: a caption reworded on the panel needs its row
        // here changed too, or it is spoken as shown.
        for (const auto& words : captionWords)
            if (shown == words.shown)
                return say (words.spanish, words.english);

        return shown;
    }

    juce::String faceTitle (FaceMode face, int channel)
    {
        if (face == FaceMode::lufs)
            return say ("Sonoridad a corto plazo", "Short-term loudness");

        const auto name = face == FaceMode::vu ? juce::String ("VU") : ppmName (face);

        // The side goes before the name in English and after it in Spanish: "Left PPM BBC", "PPM
        // BBC izquierdo".
        if (channel == 0)
            return isEnglish() ? "Left " + name : name + " izquierdo";

        if (channel == 1)
            return isEnglish() ? "Right " + name : name + " derecho";

        return name;
    }

    juce::String truePeakTitle (int channel)
    {
        if (channel == 0)
            return say ("True peak izquierdo", "Left true peak");

        if (channel == 1)
            return say ("True peak derecho", "Right true peak");

        return "True peak";
    }

    juce::StringArray readoutTitles (FaceMode face)
    {
        // Titles pair with readouts by position. These four fill SpokenReadings::maximumReadouts,
        // so a fifth would need that constant raised.
        if (face == FaceMode::lufs)
            return { say ("Sonoridad a corto plazo", "Short-term loudness"), say ("Sonoridad integrada", "Integrated loudness"),
                     say ("Sonoridad moment\xc3\xa1nea", "Momentary loudness"), "True peak" };

        return { "True peak", say ("Nivel", "Level"), say ("Retenido", "Held") };
    }

    juce::String value (const juce::String& shown, const juce::String& unit)
    {
        // Returns before the unit is joined on, so the dash is spoken without one.
        if (shown == ReadoutTexts::noValue())
            return say ("sin valor", "no value");

        const auto number = shown == ReadoutTexts::minusInfinity() ? say ("menos infinito", "minus infinity") : shown.replace (ReadoutTexts::minusSign(), "-");
        return unit.isEmpty() ? number : number + " " + unit;
    }

    juce::String over() { return say ("sobrecarga", "over"); }
    juce::String held() { return say ("retenido", "held"); }

    // The enum value is the index, so MeterMode and meterChoices must keep the same order.
    juce::String windowTitle (MeterMode meter) { return "Velmora, " + meterChoices()[static_cast<int> (meter)]; }
}

} // namespace velmora
