// The faces' position laws and scale tables.

#include "ui/ScaleLaws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace velmora;

TEST (ScaleLaws, PositionOfReadingsOnEachFace)
{
    // Readings that are not finite go to the left end, even plus infinity, while finite ones
    // beyond the scale stop at the nearer end: on the LUFS face infinity gives 0 but 3 gives 1.
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        FaceMode mode;
        double value;
        double fraction;
    };
    // VU follows the amplitude ratio to full scale at +3: 0 VU is 10^(-3/20) = 0.708. EBU and BBC
    // are linear over 24 dB, so 9 gives 21/24 = 0.875. DIN rises 0.25 over the 30 dB up to -20,
    // then 0.03 per dB: -9 gives 0.25 + 11 * 0.03 = 0.58. LUFS takes 0.01 per unit up to -20, 0.02
    // up to -10 and 0.06 from there: -5 gives 0.4 + 0.3 = 0.7.
    const Case cases[] = {
        { FaceMode::vu, 0.0, 0.7079458 }, // 0 VU
        { FaceMode::vu, 3.0, 1.0 }, // +3 VU
        { FaceMode::vu, -20.0, 0.0707946 }, // -20 VU
        { FaceMode::vu, 14.0, 1.0 },        { FaceMode::vu, -inf, 0.0 },     { FaceMode::vu, nan, 0.0 },       { FaceMode::ppmEbu, 0.0, 0.5 },
        { FaceMode::ppmEbu, -12.0, 0.0 },   { FaceMode::ppmEbu, 12.0, 1.0 }, { FaceMode::ppmEbu, 9.0, 0.875 }, { FaceMode::ppmBbc, 8.0, 0.8333333 },
        { FaceMode::ppmBbc, -200.0, 0.0 },  { FaceMode::ppmBbc, -inf, 0.0 }, { FaceMode::ppmDin, -9.0, 0.58 }, // the alignment level
        { FaceMode::ppmDin, 0.0, 0.85 }, // DIN 0
        { FaceMode::ppmDin, -20.0, 0.25 }, // DIN -20: the first quarter ends here
        { FaceMode::ppmDin, -50.0, 0.0 }, // DIN -50
        { FaceMode::ppmDin, -35.0, 0.125 }, // DIN -35
        { FaceMode::ppmDin, 5.0, 1.0 }, // DIN +5
        { FaceMode::ppmDin, -inf, 0.0 },    { FaceMode::lufs, -40.0, 0.0 },  { FaceMode::lufs, -30.0, 0.1 },   { FaceMode::lufs, -20.0, 0.2 },
        { FaceMode::lufs, -15.0, 0.3 },     { FaceMode::lufs, -10.0, 0.4 },  { FaceMode::lufs, -5.0, 0.7 },    { FaceMode::lufs, 0.0, 1.0 },
        { FaceMode::lufs, -100.0, 0.0 },    { FaceMode::lufs, inf, 0.0 },    { FaceMode::lufs, 3.0, 1.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (scalePosition (c.mode, c.value), c.fraction, 1e-6) << "mode " << static_cast<int> (c.mode) << " value " << c.value;
}

TEST (ScaleLaws, RedZonesAndAngles)
{
    // Each start is the position of a reading under the laws above: 0 VU, +9 on EBU, +8 on BBC and
    // 0 on DIN.
    EXPECT_NEAR (redZoneStart (FaceMode::vu), 0.7079458067484934, 1e-15);
    EXPECT_EQ (redZoneStart (FaceMode::ppmEbu), 0.875);
    EXPECT_NEAR (redZoneStart (FaceMode::ppmBbc), 0.8333333333333334, 1e-15);
    EXPECT_EQ (redZoneStart (FaceMode::ppmDin), 0.85);
    // A start below 0 stands for a face without a red zone, so it must not be used as a position.
    EXPECT_EQ (redZoneStart (FaceMode::lufs), -1.0);

    // The rounded constant is part of the check: with the full pi / 180 the angle at 50 degrees
    // would differ by about 2.6e-8, far more than the 1e-12 allowed.
    const double degree = 0.017453292;
    EXPECT_NEAR (needleAngle (0.0), -50.0 * degree, 1e-12);
    EXPECT_NEAR (needleAngle (0.5), 0.0, 1e-12);
    EXPECT_NEAR (needleAngle (1.0), 50.0 * degree, 1e-12);
    // Fractions outside 0 to 1 are held at the ends, so a needle cannot swing past 50 degrees
    // either way.
    EXPECT_NEAR (needleAngle (-3.0), -50.0 * degree, 1e-12);
    EXPECT_NEAR (needleAngle (7.0), 50.0 * degree, 1e-12);
}

TEST (ScaleLaws, EveryRedMarkLiesInTheRedZoneAndLabelsUseTheMinusSign)
{
    for (auto mode : { FaceMode::vu, FaceMode::ppmEbu, FaceMode::ppmBbc, FaceMode::ppmDin, FaceMode::lufs })
    {
        const auto& marks = scaleMarks (mode);
        // An empty table would pass the loop below without checking anything.
        ASSERT_FALSE (marks.empty());

        for (const auto& mark : marks)
        {
            if (mark.inRedZone)
            {
                // Strictly greater: a mark right at the start of the zone is not red, as with 0 on
                // the VU and DIN faces and "6" at +8 on BBC.
                EXPECT_GT (scalePosition (mode, mark.value), redZoneStart (mode)) << static_cast<int> (mode) << " " << mark.label;
            }
        }
    }

    EXPECT_EQ (scaleMarks (FaceMode::ppmEbu).front().label, "-12");
    // The tables keep a plain hyphen in their labels; withMinusSigns turns it into the true minus
    // sign, U+2212.
    EXPECT_EQ (withMinusSigns ("-12"), juce::String::charToString (0x2212) + "12");
    EXPECT_EQ (scaleMarks (FaceMode::ppmBbc).size(), 7u);
    // Seven marks 5 apart from -40 to -10, then ten marks 1 apart from -9 to 0.
    EXPECT_EQ (scaleMarks (FaceMode::lufs).size(), 17u);
}

TEST (ScaleLaws, EveryMarkOfEveryScaleHasItsValueLabelAndZone)
{
    // Each scale as it is printed on the face, mark by mark: value in the unit the face reads (VU,
    // dB re alignment, the DIN scale, LUFS), label ("" for an unlabelled mark) and red.
    struct Mark
    {
        double value;
        const char* label;
        bool red;
    };
    struct Scale
    {
        FaceMode mode;
        const char* name;
        std::vector<Mark> marks;
    };
    // Labels need not match values. VU and LUFS leave out the minus sign, so -20 reads "20", and
    // on VU the red flag tells +3 from -3. BBC numbers its marks 1 to 7 in steps of 4 dB, so +8
    // reads "6". EBU has "TEST" at 0. LUFS has no red marks, in line with its lack of a red zone.
    const Scale scales[] = {
        { FaceMode::vu,
          "VU",
          { { -20, "20", false },
            { -15, "", false },
            { -12, "", false },
            { -10, "10", false },
            { -7, "7", false },
            { -5, "5", false },
            { -3, "3", false },
            { -2, "2", false },
            { -1, "1", false },
            { 0, "0", false },
            { 1, "1", true },
            { 2, "2", true },
            { 3, "3", true } } },
        { FaceMode::ppmEbu,
          "EBU",
          { { -12, "-12", false },
            { -10, "", false },
            { -8, "-8", false },
            { -6, "", false },
            { -4, "-4", false },
            { -2, "", false },
            { 0, "TEST", false },
            { 2, "", false },
            { 4, "+4", false },
            { 6, "", false },
            { 8, "+8", false },
            { 10, "", true },
            { 12, "+12", true } } },
        { FaceMode::ppmBbc,
          "BBC",
          { { -12, "1", false }, { -8, "2", false }, { -4, "3", false }, { 0, "4", false }, { 4, "5", false }, { 8, "6", false }, { 12, "7", true } } },
        { FaceMode::ppmDin,
          "DIN",
          { { -50, "-50", false },
            { -40, "-40", false },
            { -30, "-30", false },
            { -20, "-20", false },
            { -10, "-10", false },
            { -5, "-5", false },
            { 0, "0", false },
            { 5, "+5", true } } },
        { FaceMode::lufs,
          "LUFS",
          { { -40, "40", false },
            { -35, "", false },
            { -30, "30", false },
            { -25, "", false },
            { -20, "20", false },
            { -15, "", false },
            { -10, "10", false },
            { -9, "9", false },
            { -8, "8", false },
            { -7, "7", false },
            { -6, "6", false },
            { -5, "5", false },
            { -4, "4", false },
            { -3, "3", false },
            { -2, "2", false },
            { -1, "1", false },
            { 0, "0", false } } },
    };

    for (const auto& scale : scales)
    {
        SCOPED_TRACE (scale.name);
        const auto& marks = scaleMarks (scale.mode);
        // Has to be an ASSERT: the loop below uses one index for both lists and would read past
        // the end of the expected marks if the table were longer.
        ASSERT_EQ (marks.size(), scale.marks.size());

        for (size_t i = 0; i < marks.size(); ++i)
        {
            const auto& expected = scale.marks[i];
            // Names the mark in each failure message, since the checks below show only the
            // differing values.
            SCOPED_TRACE (testing::Message() << "mark " << i << " at " << expected.value);
            EXPECT_NEAR (marks[i].value, expected.value, 1e-9);
            EXPECT_EQ (marks[i].label, expected.label);
            EXPECT_EQ (marks[i].inRedZone, expected.red);
        }
    }
}
