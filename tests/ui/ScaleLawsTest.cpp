// The faces' position laws and scale tables.

#include "ui/ScaleLaws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace velmora;

TEST (ScaleLaws, PositionOfReadingsOnEachFace)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case { int mode; double value; double fraction; };
    const Case cases[] = {
        { faceVu, 1.0, 0.7079458 },           // 0 VU
        { faceVu, 1.4125375, 1.0 },           // +3 VU
        { faceVu, 0.1, 0.0707946 },           // -20 VU
        { faceVu, 5.0, 1.0 }, { faceVu, -1.0, 0.0 }, { faceVu, nan, 0.0 },
        { facePpmEbu, 0.0, 0.5 }, { facePpmEbu, -12.0, 0.0 }, { facePpmEbu, 12.0, 1.0 }, { facePpmEbu, 9.0, 0.875 },
        { facePpmBbc, 8.0, 0.8333333 }, { facePpmBbc, -200.0, 0.0 },
        { facePpmDin, 0.0, 0.58 },            // alignment = DIN -9
        { facePpmDin, 9.0, 0.85 },            // DIN 0
        { facePpmDin, -11.0, 0.25 },          // DIN -20: the first quarter ends here
        { facePpmDin, -41.0, 0.0 },           // DIN -50
        { facePpmDin, -26.0, 0.125 },         // DIN -35
        { facePpmDin, 14.0, 1.0 },            // DIN +5
        { faceLufs, -40.0, 0.0 }, { faceLufs, -30.0, 0.1 }, { faceLufs, -20.0, 0.2 }, { faceLufs, -15.0, 0.3 },
        { faceLufs, -10.0, 0.4 }, { faceLufs, -5.0, 0.7 }, { faceLufs, 0.0, 1.0 }, { faceLufs, -100.0, 0.0 },
        { faceLufs, inf, 0.0 }, { faceLufs, 3.0, 1.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (scalePosition (c.mode, c.value), c.fraction, 1e-6) << "mode " << c.mode << " value " << c.value;
}

TEST (ScaleLaws, RedZonesAndAngles)
{
    EXPECT_NEAR (redZoneStart (faceVu), 0.7079458067484934, 1e-15);
    EXPECT_EQ (redZoneStart (facePpmEbu), 0.875);
    EXPECT_NEAR (redZoneStart (facePpmBbc), 0.8333333333333334, 1e-15);
    EXPECT_EQ (redZoneStart (facePpmDin), 0.85);
    EXPECT_EQ (redZoneStart (faceLufs), -1.0);

    const double degree = 0.017453292;
    EXPECT_NEAR (needleAngle (0.0), -50.0 * degree, 1e-12);
    EXPECT_NEAR (needleAngle (0.5), 0.0, 1e-12);
    EXPECT_NEAR (needleAngle (1.0), 50.0 * degree, 1e-12);
    EXPECT_NEAR (needleAngle (-3.0), -50.0 * degree, 1e-12);
    EXPECT_NEAR (needleAngle (7.0), 50.0 * degree, 1e-12);
}

TEST (ScaleLaws, EveryRedMarkLiesInTheRedZoneAndLabelsUseTheMinusSign)
{
    for (int mode = faceVu; mode <= faceLufs; ++mode)
    {
        const auto& marks = scaleMarks (mode);
        ASSERT_FALSE (marks.empty());

        for (const auto& mark : marks)
        {
            if (mark.inRedZone)
            {
                EXPECT_GT (scalePosition (mode, mark.value), redZoneStart (mode)) << mode << " " << mark.label;
            }
        }
    }

    EXPECT_EQ (scaleMarks (facePpmEbu).front().label, "-12");
    EXPECT_EQ (withMinusSigns ("-12"), juce::String::charToString (0x2212) + "12");
    EXPECT_EQ (scaleMarks (facePpmBbc).size(), 7u);
    EXPECT_EQ (scaleMarks (faceLufs).size(), 17u);
}

TEST (ScaleLaws, EveryMarkOfEveryScaleHasItsValueLabelAndZone)
{
    // Each scale as it is printed on the face, mark by mark: value in the unit the face reads (VU
    // in dB here, turned into linear amplitude below), label ("" for an unlabelled mark) and red.
    struct Mark { double value; const char* label; bool red; };
    struct Scale { int mode; const char* name; std::vector<Mark> marks; };
    const Scale scales[] = {
        { faceVu, "VU", { { -20, "20", false }, { -15, "", false }, { -12, "", false }, { -10, "10", false }, { -7, "7", false },
                          { -5, "5", false }, { -3, "3", false }, { -2, "2", false }, { -1, "1", false }, { 0, "0", false },
                          { 1, "1", true }, { 2, "2", true }, { 3, "3", true } } },
        { facePpmEbu, "EBU", { { -12, "-12", false }, { -10, "", false }, { -8, "-8", false }, { -6, "", false }, { -4, "-4", false },
                               { -2, "", false }, { 0, "TEST", false }, { 2, "", false }, { 4, "+4", false }, { 6, "", false },
                               { 8, "+8", false }, { 10, "", true }, { 12, "+12", true } } },
        { facePpmBbc, "BBC", { { -12, "1", false }, { -8, "2", false }, { -4, "3", false }, { 0, "4", false }, { 4, "5", false },
                               { 8, "6", false }, { 12, "7", true } } },
        { facePpmDin, "DIN", { { -41, "-50", false }, { -31, "-40", false }, { -21, "-30", false }, { -11, "-20", false },
                               { -1, "-10", false }, { 4, "-5", false }, { 9, "0", false }, { 14, "+5", true } } },
        { faceLufs, "LUFS", { { -40, "40", false }, { -35, "", false }, { -30, "30", false }, { -25, "", false }, { -20, "20", false },
                              { -15, "", false }, { -10, "10", false }, { -9, "9", false }, { -8, "8", false }, { -7, "7", false },
                              { -6, "6", false }, { -5, "5", false }, { -4, "4", false }, { -3, "3", false }, { -2, "2", false },
                              { -1, "1", false }, { 0, "0", false } } },
    };

    for (const auto& scale : scales)
    {
        SCOPED_TRACE (scale.name);
        const auto& marks = scaleMarks (scale.mode);
        ASSERT_EQ (marks.size(), scale.marks.size());

        for (size_t i = 0; i < marks.size(); ++i)
        {
            const auto& expected = scale.marks[i];
            SCOPED_TRACE (testing::Message() << "mark " << i << " at " << expected.value);
            const double value = scale.mode == faceVu ? std::pow (10.0, expected.value / 20.0) : expected.value;
            EXPECT_NEAR (marks[i].value, value, 1e-9);
            EXPECT_EQ (marks[i].label, expected.label);
            EXPECT_EQ (marks[i].inRedZone, expected.red);
        }
    }
}
