/*
 * Supplies the words a screen reader gets for the panel's buttons, rows, faces and numbers, in the
 * language in force at each call. Nothing is cached, so a title already set has to be asked for
 * again after a language switch, as VelmoraContent::applyLanguageTexts does. The value function
 * starts from the text that Readouts made, so both must use the same dash, minus sign and infinity
 * text.
 */
#include "SpokenTexts.h"
#include "Readouts.h"

#include "prefs/LanguageChoice.h"

namespace velmora
{

namespace
{
    // The shown text is compared with a button's caption exactly, capitals included, so a caption
    // changed on the panel has to change here too.
    struct CaptionWords
    {
        const char* shown;
        const char* spanish;
        const char* english;
    };

    // Accents are UTF-8 bytes in hex escapes. A letter from a to f right after one would be read
    // as part of the escape, so such a word needs its literal split.
    constexpr CaptionWords captionWords[] = {
        { "OFF", "Apagado", "Off" },
        { "STEREO", "Est\xc3\xa9reo", "Stereo" },
        { "MONO", "Mono", "Mono" },
        { "SHORT-TERM", "Corto plazo", "Short-term" },
        { "MOMENTARY", "Moment\xc3\xa1neo", "Momentary" },
        { "INTEGRATED", "Integrado", "Integrated" },
        { "RESET", "Reiniciar", "Reset" },
    };

    // Counts from ppmEbu, so the PPM values of FaceMode must follow one another in the order of
    // ppmTypeChoices. Valid for PPM faces only; faceTitle deals with lufs and vu first.
    juce::String ppmName (FaceMode face) { return "PPM " + ppmTypeChoices()[static_cast<int> (face) - static_cast<int> (FaceMode::ppmEbu)]; }
}

namespace SpokenTexts
{
    juce::String aboutButton() { return inLanguage ("Acerca de Velmora", "About Velmora"); }
    juce::String meterRow() { return inLanguage ("Medidor", "Meter"); }
    juce::String languageButton() { return inLanguage ("Idioma: espa\xc3\xb1ol", "Language: English"); }
    juce::String tipsButton() { return inLanguage ("Ayudas emergentes", "Tooltips"); }
    juce::String calibrationDial() { return inLanguage ("Calibraci\xc3\xb3n del VU", "VU calibration"); }
    juce::String alignmentDial() { return inLanguage ("Alineaci\xc3\xb3n del PPM", "PPM alignment"); }
    juce::String holdRow() { return inLanguage ("Retenci\xc3\xb3n", "Hold"); }
    juce::String truePeakHoldRow() { return inLanguage ("Retenci\xc3\xb3n del true peak", "True peak hold"); }
    juce::String needlesRow() { return inLanguage ("Agujas", "Needles"); }
    juce::String ppmScaleRow() { return inLanguage ("Escala del PPM", "PPM scale"); }

    juce::String caption (const juce::String& shown)
    {
        for (const auto& words : captionWords)
            if (shown == words.shown)
                return inLanguage (words.spanish, words.english);

        return shown;
    }

    juce::String faceTitle (FaceMode face, int channel)
    {
        if (face == FaceMode::lufs)
            return inLanguage ("Sonoridad a corto plazo", "Short-term loudness");

        const auto name = face == FaceMode::vu ? juce::String ("VU") : ppmName (face);

        // The side comes before the name in English and after it in Spanish: "Left VU" but "VU
        // izquierdo".
        if (channel == 0)
            return isEnglish() ? "Left " + name : name + " izquierdo";

        if (channel == 1)
            return isEnglish() ? "Right " + name : name + " derecho";

        return name;
    }

    juce::String truePeakTitle (int channel)
    {
        if (channel == 0)
            return inLanguage ("True peak izquierdo", "Left true peak");

        if (channel == 1)
            return inLanguage ("True peak derecho", "Right true peak");

        return "True peak";
    }

    juce::StringArray readoutTitles (FaceMode face)
    {
        // Titles belong to rows by position: true peak is last for loudness but first for levels.
        if (face == FaceMode::lufs)
            return { inLanguage ("Sonoridad a corto plazo", "Short-term loudness"), inLanguage ("Sonoridad integrada", "Integrated loudness"),
                     inLanguage ("Sonoridad moment\xc3\xa1nea", "Momentary loudness"), "True peak" };

        return { "True peak", inLanguage ("Nivel", "Level"), inLanguage ("Retenido", "Held") };
    }

    juce::String value (const juce::String& shown, const juce::String& unit)
    {
        // The dash leaves here without its unit, so it is never said as "no value LUFS".
        if (shown == ReadoutTexts::noValue())
            return inLanguage ("sin valor", "no value");

        // Infinity is tested on the whole text before the sign is replaced; with a hyphen in it,
        // it would no longer match.
        const auto number =
            shown == ReadoutTexts::minusInfinity() ? inLanguage ("menos infinito", "minus infinity") : shown.replace (ReadoutTexts::minusSign(), "-");
        return unit.isEmpty() ? number : number + " " + unit;
    }

    juce::String over() { return inLanguage ("sobrecarga", "over"); }
    juce::String held() { return inLanguage ("retenido", "held"); }

    // The enum's number is the index, so meterChoices must keep the order of MeterMode.
    juce::String windowTitle (MeterMode meter) { return "Velmora, " + meterChoices()[static_cast<int> (meter)]; }
}

} // namespace velmora
