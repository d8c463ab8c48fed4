/*
 * Builds texts that hold Spanish and English in one string, and later cuts out the half to show.
 * Each tooltip function joins its two halves around a separator character. The choice of language
 * waits until pickLanguage is called, so a tip already handed to a control need not be built again
 * when the language changes. The order of the halves, Spanish first, is a convention that joining
 * and picking must share.
 */
#include "Language.h"

namespace velmora
{

namespace
{
    // Neither half may contain this character, since the split is made at its first occurrence.
    constexpr juce::juce_wchar separator = 0x1f;

    // Text with accents must go through here, because JUCE expects plain ASCII when a String is
    // built directly from a char pointer. In the literals, a hex escape takes in every hex digit
    // after it, so a letter from a to f right after an accent needs the literal split in two.
    juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }
}

juce::String joinLanguages (const juce::String& spanish, const juce::String& english) { return spanish + juce::String::charToString (separator) + english; }

juce::String pickLanguage (const juce::String& text)
{
    const int at = text.indexOfChar (separator);

    // Text that was never joined passes through whole, in either language.
    if (at < 0)
        return text;

    // With "Hola", the separator and "Hello", at is 4: English takes from index 5, skipping the
    // separator, and Spanish takes the first four characters.
    return isEnglish() ? text.substring (at + 1) : text.substring (0, at);
}

namespace Tooltips
{
    juce::String languageButton() { return joinLanguages (utf8 ("Idioma: espa\xc3\xb1ol / ingl\xc3\xa9s."), "Language: Spanish / English."); }

    juce::String tipsButton() { return joinLanguages ("Ayudas emergentes: encender / apagar (iluminado = encendidas).", "Tooltips: on / off (lit = on)."); }

    juce::String meterMode()
    {
        return joinLanguages (
            utf8 ("Modo de medida: VU (bal\xc3\xadstica de 300 ms), PPM (cuasi pico) o LUFS (sonoridad EBU R128). Cada modo tiene sus propios controles."),
            "Meter mode: VU (300 ms ballistics), PPM (quasi-peak) or LUFS (EBU R128 loudness). Each mode has its own controls.");
    }

    juce::String vuCalibration()
    {
        // The -18 is fixed text in both halves, so it does not follow a change to the control's
        // default.
        return joinLanguages (utf8 ("Calibraci\xc3\xb3n del VU: el nivel en dBFS (pico de un seno) que marca 0 VU. Doble clic vuelve a -18."),
                              "VU calibration: the level in dBFS (sine peak) that reads 0 VU. Double-click returns to -18.");
    }

    juce::String ppmAlignment()
    {
        return joinLanguages (
            utf8 ("Alineaci\xc3\xb3n del PPM: el nivel en dBFS (pico de un seno) que marca TEST (EBU), 4 (BBC) o -9 (DIN). Doble clic vuelve a -18."),
            "PPM alignment: the level in dBFS (sine peak) that reads TEST (EBU), 4 (BBC) or -9 (DIN). Double-click returns to -18.");
    }

    juce::String hold()
    {
        return joinLanguages (
            utf8 ("Retenci\xc3\xb3n: cu\xc3\xa1nto se quedan la aguja fantasma en lo m\xc3\xa1s alto y el n\xc3\xbamero del true peak en su m\xc3\xa1ximo."),
            "Hold: how long the ghost needle stays at the highest point and the true peak number at its maximum.");
    }

    juce::String lufsHold() { return joinLanguages (utf8 ("Retenci\xc3\xb3n del n\xc3\xbamero de true peak."), "Hold of the true peak number."); }

    juce::String needles()
    {
        // Both halves are plain ASCII, so no UTF-8 conversion is needed.
        return joinLanguages ("STEREO: una aguja por canal. MONO: una aguja con (L + R) / 2.",
                              "STEREO: one needle per channel. MONO: one needle with (L + R) / 2.");
    }

    juce::String ppmType()
    {
        return joinLanguages (utf8 ("Tipo de PPM: EBU (IIb, -12 a +12), BBC (IIa, marcas 1 a 7) o DIN (I, -50 a +5, m\xc3\xa1s r\xc3\xa1pido)."),
                              "PPM type: EBU (IIb, -12 to +12), BBC (IIa, marks 1 to 7) or DIN (I, -50 to +5, faster).");
    }

    juce::String shortTerm() { return joinLanguages ("Aguja de la sonoridad a corto plazo (3 s).", "Short-term loudness needle (3 s)."); }

    juce::String momentary() { return joinLanguages (utf8 ("Aguja de la sonoridad moment\xc3\xa1nea (400 ms)."), "Momentary loudness needle (400 ms)."); }

    juce::String integrated()
    {
        return joinLanguages (utf8 ("Aguja de la sonoridad integrada (desde el \xc3\xbaltimo RESET)."), "Integrated loudness needle (since the last RESET).");
    }

    juce::String reset()
    {
        return joinLanguages ("Pone a cero la sonoridad integrada (y el true peak retenido).", "Resets the integrated loudness (and the held true peak).");
    }

    juce::String titleButton() { return joinLanguages (utf8 ("Acerca de Velmora y elecci\xc3\xb3n de tema."), "About Velmora and the choice of theme."); }
}

} // namespace velmora
