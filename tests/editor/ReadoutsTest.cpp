// Numbers and texts of the readouts, in both languages.

#include "editor/DisplaySettings.h"
#include "editor/NeedleDrive.h"
#include "editor/Readouts.h"
#include "support/UserFixture.h"
#include "themes/CurrentTheme.h"

#include <limits>

using namespace velmora;
using namespace velmora::test;

namespace
{
const juce::String minus = juce::String::charToString (0x2212);
const juce::String minusInfinity = minus + juce::String::charToString (0x221e);
const juce::String dash = juce::String::charToString (0x2014);

using Readouts = FreshUser;
}

// The number is rounded to one decimal first and its sign is chosen from the rounded result, so a
// value that rounds to zero carries no sign.
TEST_F (Readouts, FormatLevel)
{
    struct Case
    {
        double x;
        // Asks for a plus on positive results only; a minus appears either way, as -0.05 with
        // false shows.
        bool plus;
        juce::String text;
    };
    // Ties go away from zero: 0.25 is exact in binary and still gives 0.3, where rounding to even
    // would give 0.2. Around zero, -0.04 and 0.04 both read 0.0, while 0.05 already reads +0.1.
    const Case cases[] = {
        { 0.0, true, "0.0" },
        { -0.04, true, "0.0" },
        { 0.04, true, "0.0" },
        { 0.05, true, "+0.1" },
        { -0.05, false, minus + "0.1" },
        { 0.25, true, "+0.3" },
        { -18.0, true, minus + "18.0" },
        { 120.34, false, "120.3" },
        { 12.0, false, "12.0" },
        { 3.0, true, "+3.0" },
        { -23.04, false, minus + "23.0" },
        { 1.2, false, "1.2" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatLevel (c.x, c.plus), c.text) << c.x;
}

TEST_F (Readouts, SpecialTextsAndThresholds)
{
    // True peaks come in as linear amplitude, with 1.0 as 0 dB. 0.9e-6 is about -120.9 dB and
    // already shows as minus infinity.
    EXPECT_EQ (ReadoutTexts::truePeak (0.0), minusInfinity);
    EXPECT_EQ (ReadoutTexts::truePeak (0.9e-6), minusInfinity);
    EXPECT_EQ (ReadoutTexts::truePeak (1.0), "0.0");
    // 1.0001 is about +0.0009 dB, so the text still rounds to 0.0 although isOver below already
    // reports it: the over state comes from the amplitude, not from the rounded text.
    EXPECT_EQ (ReadoutTexts::truePeak (1.0001), "0.0");
    EXPECT_EQ (ReadoutTexts::truePeak (1.05), "+0.4");
    EXPECT_FALSE (ReadoutTexts::isOver (1.0));
    EXPECT_TRUE (ReadoutTexts::isOver (1.0001));

    // A meter reading through the face's unit into text: the VU needle reads 2/pi of a sine's peak,
    // the PPM followers read the peak; the calibration (here -18 dBFS) reads 0, DIN's -9.
    const double calibrated = std::pow (10.0, -18.0 / 20.0), sineNeedle = 2.0 / juce::MathConstants<double>::pi * calibrated;
    struct Case
    {
        FaceMode face;
        double reading;
        juce::String text;
    };
    // Factors on the reading become decibels: 0.708 gives -3.0, 1.4125375 gives +3.0 and 4 gives
    // +12.04, shown as +12.0. On DIN a tenth is 20 dB below -9, hence -29. Zero, negative and tiny
    // positive readings all end as minus infinity.
    const Case cases[] = {
        { FaceMode::vu, sineNeedle * 0.708, minus + "3.0" },
        { FaceMode::vu, sineNeedle, "0.0" },
        { FaceMode::vu, sineNeedle * 1.4125375, "+3.0" },
        { FaceMode::vu, 0.0, minusInfinity },
        { FaceMode::vu, -0.01, minusInfinity },
        { FaceMode::vu, 1e-10 * calibrated * 2.0 / juce::MathConstants<double>::pi, minusInfinity },
        { FaceMode::ppmEbu, calibrated, "0.0" },
        { FaceMode::ppmBbc, calibrated, "0.0" },
        { FaceMode::ppmDin, calibrated, minus + "9.0" },
        { FaceMode::ppmEbu, calibrated * 4.0, "+12.0" },
        { FaceMode::ppmDin, calibrated / 10.0, minus + "29.0" },
        { FaceMode::ppmEbu, 1e-10, minusInfinity },
        { FaceMode::ppmDin, 0.0, minusInfinity },
    };

    // The -18 passed here must match the level behind the calibrated reading, or every finite
    // expectation shifts.
    for (const auto& c : cases)
        EXPECT_EQ (ReadoutTexts::level (faceLevel (c.face, c.reading, -18)), c.text) << static_cast<int> (c.face) << " reading " << c.reading;

    EXPECT_EQ (ReadoutTexts::level (-std::numeric_limits<double>::infinity()), minusInfinity);

    // Loudness without a value shows a dash, not minus infinity, and -99 itself still counts as no
    // value. Positive loudness gets no plus, unlike a level.
    EXPECT_EQ (ReadoutTexts::loudness (-100.0), dash);
    EXPECT_EQ (ReadoutTexts::loudness (-99.0), dash);
    EXPECT_EQ (ReadoutTexts::loudness (-23.04), minus + "23.0");
    EXPECT_EQ (ReadoutTexts::loudness (1.2), "1.2");

    EXPECT_EQ (ReadoutTexts::calibrationCaption (-18, true), minus + "18 dBFS = 0 VU");
    EXPECT_EQ (ReadoutTexts::calibrationCaption (-24, true), minus + "24 dBFS = 0 VU");
    EXPECT_EQ (ReadoutTexts::calibrationCaption (-6, false), minus + "6 dBFS");
}

TEST_F (Readouts, RowsPerModeAndLanguage)
{
    selectBaseTheme (BaseTheme::blackGlass);

    for (bool english : { true, false })
    {
        // Set before the rows are built, because their labels are expected in the language in
        // force.
        useLanguageForThisProcess (english);
        SCOPED_TRACE (english ? "English" : "Spanish");

        LoudnessReadings loudness;
        loudness.shortTerm = LoudnessMeter::noValue;
        loudness.integrated = -23.04;
        loudness.momentary = -20.0;
        const auto lufs = loudnessReadouts (loudness, 1.05);
        // Stops the test on a wrong row count, since the lines after it index the rows directly.
        ASSERT_EQ (lufs.size(), 4u);
        EXPECT_EQ (lufs[0].label, "SHORT-TERM");
        EXPECT_EQ (lufs[0].value, dash);
        EXPECT_EQ (lufs[1].label, english ? "INTEGRATED" : "INTEGRADO");
        EXPECT_EQ (lufs[1].value, minus + "23.0");
        EXPECT_EQ (lufs[1].valueColour, liveColour (Slot::secundario));
        // The accented letter is given as UTF-8 bytes, which juce::String must be told about; both
        // branches are strings so that the conditional has one type.
        EXPECT_EQ (lufs[2].label, english ? juce::String ("MOMENTARY") : juce::String (juce::CharPointer_UTF8 ("MOMENT\xc3\x81NEO")));
        EXPECT_EQ (lufs[2].valueColour, liveColour (Slot::destacado).withAlpha (static_cast<juce::uint8> (255)));
        EXPECT_EQ (lufs[3].label, "TRUE PEAK");
        EXPECT_EQ (lufs[3].value, "+0.4");
        EXPECT_EQ (lufs[3].valueColour, liveColour (Slot::alerta));

        // The arguments after the mode are the linear true peak, the level, the held level and the
        // hold index. 0.5 is -6.02 dB, shown as -6.0.
        const auto vu = levelReadouts (FaceMode::vu, 0.5, 0.0, 0.0, 1);
        ASSERT_EQ (vu.size(), 3u);
        EXPECT_EQ (vu[0].value, minus + "6.0");
        EXPECT_EQ (vu[0].valueColour, liveColour (Slot::texto));
        EXPECT_EQ (vu[1].label, english ? "LEVEL" : "NIVEL");
        EXPECT_EQ (vu[1].unit, "VU");
        EXPECT_EQ (vu[2].label, english ? "HELD" : "RETENIDO");

        // With hold index 0 the held row stays in place but shows a dash and no unit, even though
        // a held level of -9 is passed.
        const auto off = levelReadouts (FaceMode::ppmDin, 0.5, -9.0, -9.0, 0);
        EXPECT_EQ (off[1].unit, "dB");
        EXPECT_EQ (off[2].value, dash);
        EXPECT_EQ (off[2].unit, "");

        // With the hold on, silence is a real reading: minus infinity, not the dash of a hold that
        // is off.
        const auto silentHeld = levelReadouts (FaceMode::ppmEbu, 0.0, -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 2);
        EXPECT_EQ (silentHeld[2].value, minusInfinity);
        EXPECT_EQ (silentHeld[0].value, minusInfinity);
    }
}

TEST_F (Readouts, EveryRowHasItsValueColourInEveryMode)
{
    // Black glass: the needle, highlight, text, alert and secondary colours all differ, and the
    // highlight is translucent in the palette but drawn opaque in a readout.
    selectBaseTheme (BaseTheme::blackGlass);
    // Literal colours rather than liveColour, so a row taking its colour from the wrong slot
    // cannot match by following the palette.
    const juce::Colour aguja (0xFFF2F4F6), destacado (0xFFFFB547), texto (0xFFE8ECF0), alerta (0xFFFF5A5A), secundario (0xFFC9A3FF);

    for (bool english : { true, false })
    {
        useLanguageForThisProcess (english);

        // One value below full scale, one exactly on it and one above: 1.0 must keep the text
        // colour.
        for (double truePeak : { 0.5, 1.0, 1.2 })
        {
            const auto truePeakColour = truePeak > 1.0 ? alerta : texto; // red only over 0 dBTP

            for (auto mode : { FaceMode::vu, FaceMode::ppmEbu, FaceMode::ppmBbc, FaceMode::ppmDin })
            {
                // Hold 0 is included because the held row keeps the highlight colour even when it
                // has no number to show.
                for (int hold : { 0, 1, 3 })
                {
                    SCOPED_TRACE (testing::Message() << (english ? "English" : "Spanish") << ", true peak " << truePeak << ", mode " << static_cast<int> (mode)
                                                     << ", hold " << hold);
                    const auto rows = levelReadouts (mode, truePeak, -3.0, 2.3, hold);
                    ASSERT_EQ (rows.size(), 3u);
                    EXPECT_EQ (rows[0].valueColour, truePeakColour); // TRUE PEAK
                    EXPECT_EQ (rows[1].valueColour, aguja); // LEVEL
                    EXPECT_EQ (rows[2].valueColour, destacado); // HELD
                }
            }

            SCOPED_TRACE (testing::Message() << (english ? "English" : "Spanish") << ", LUFS, true peak " << truePeak);
            // The rows come out in another order than the readings go in: short-term, integrated,
            // momentary, then true peak.
            const auto rows = loudnessReadouts ({ -18.0, -20.0, -23.0 }, truePeak); // momentary, short-term, integrated
            ASSERT_EQ (rows.size(), 4u);
            EXPECT_EQ (rows[0].valueColour, aguja); // SHORT-TERM
            EXPECT_EQ (rows[1].valueColour, secundario); // INTEGRATED
            EXPECT_EQ (rows[2].valueColour, destacado); // MOMENTARY
            EXPECT_EQ (rows[3].valueColour, truePeakColour);
        }
    }
}
