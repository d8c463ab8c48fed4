/*
 * Turns meter numbers into the strings the panel shows, and joins them with a caption, a unit and
 * a palette colour into the rows of a face's strip. The two row builders go through ReadoutTexts,
 * which picks out values that have no number to show and hands the rest to formatLevel. Nothing is
 * kept between calls, so a row has the language and colours in force when it was built.
 */
#include "Readouts.h"
#include "themes/CurrentTheme.h"
#include "ui/Language.h"

#include <cmath>

namespace velmora
{

juce::String formatLevel (double x, bool showPlus)
{
    // Rounding comes before the sign is chosen, so -0.04 becomes a negative zero, fails both sign
    // tests and reads 0.0; -0.25 goes through -2.5 and -3 to read −0.3.
    const double r = std::round (10.0 * x) / 10.0; // std::round takes halves away from zero
    const auto digits = juce::String (std::abs (r), 1);

    if (r < 0.0)
        return ReadoutTexts::minusSign() + digits;

    return (showPlus && r > 0.0 ? "+" : "") + digits;
}

namespace ReadoutTexts
{
    juce::String minusSign() { return juce::String::charToString (0x2212); }
    juce::String minusInfinity() { return minusSign() + juce::String::charToString (0x221e); }
    juce::String noValue() { return juce::String::charToString (0x2014); }

    // The cut at 1e-6 (-120 dB) also keeps zero and negative input away from log10. 0.5 reads
    // −6.0.
    juce::String truePeak (double linear) { return linear < 1e-6 ? minusInfinity() : formatLevel (20.0 * std::log10 (linear), true); }

    // Works on the unrounded value: 1.0 is not over, while 1.001 is, though its 0.009 dB reads
    // 0.0.
    bool isOver (double linear) noexcept { return linear > 1.0; }

    juce::String level (double faceValue) { return std::isfinite (faceValue) ? formatLevel (faceValue, true) : minusInfinity(); }

    juce::String loudness (double lufs) { return isShownLoudness (lufs) ? formatLevel (lufs, false) : noValue(); }

    juce::String calibrationCaption (int calibration, bool vu)
    {
        // The sign is added by hand because juce::String would write an ASCII hyphen.
        return (calibration < 0 ? minusSign() : juce::String()) + juce::String (std::abs (calibration)) + (vu ? " dBFS = 0 VU" : " dBFS");
    }
}

std::vector<DialReadout> loudnessReadouts (const LoudnessReadings& loudness, double heldTruePeak)
{
    const bool english = isEnglish();
    const auto opaque = [] (juce::Colour c) { return c.withAlpha (static_cast<juce::uint8> (0xFF)); };

    return {
        { "SHORT-TERM", ReadoutTexts::loudness (loudness.shortTerm), "LUFS", liveColour (Slot::aguja) },
        { english ? "INTEGRATED" : "INTEGRADO", ReadoutTexts::loudness (loudness.integrated), "LUFS", liveColour (Slot::secundario) },
        { english ? "MOMENTARY" : juce::String (juce::CharPointer_UTF8 ("MOMENT\xc3\x81NEO")), ReadoutTexts::loudness (loudness.momentary), "LUFS",
          opaque (liveColour (Slot::destacado)) },
        { "TRUE PEAK", ReadoutTexts::truePeak (heldTruePeak), "dBTP", liveColour (ReadoutTexts::isOver (heldTruePeak) ? Slot::alerta : Slot::texto) },
    };
}

std::vector<DialReadout> levelReadouts (FaceMode face, double heldTruePeak, double level, double heldLevel, int holdIndex)
{
    const bool english = isEnglish();
    const juce::String unit = face == FaceMode::vu ? "VU" : "dB";
    // OFF blanks the unit along with the value, so the held row is a lone dash.
    const bool holdOff = holdIndex == 0;

    return {
        { "TRUE PEAK", ReadoutTexts::truePeak (heldTruePeak), "dBTP", liveColour (ReadoutTexts::isOver (heldTruePeak) ? Slot::alerta : Slot::texto) },
        { english ? "LEVEL" : "NIVEL", ReadoutTexts::level (level), unit, liveColour (Slot::aguja) },
        { english ? "HELD" : "RETENIDO", holdOff ? ReadoutTexts::noValue() : ReadoutTexts::level (heldLevel), holdOff ? juce::String() : unit,
          liveColour (Slot::destacado).withAlpha (static_cast<juce::uint8> (0xFF)) },
    };
}

} // namespace velmora
