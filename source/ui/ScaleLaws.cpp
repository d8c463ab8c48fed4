/*
 * Turns meter values into places on a dial's arc and supplies the marks printed there. Each face
 * has a table of marks in its own unit, and scalePosition() maps marks and readings alike to a
 * fraction from 0 to 1, which needleAngle() turns into radians. Red zones are held twice, as a
 * flag on each mark and as a fraction in redZoneStart(), so a change to one has to be made in the
 * other.
 */
#include "ScaleLaws.h"

#include <cmath>

namespace velmora
{

namespace
{
    // The mark at 0 is not red although the zone starts there; the flag begins above it.
    std::vector<ScaleMark> buildVu()
    {
        const struct
        {
            double vu;
            const char* label;
        } marks[] = {
            { -20, "20" }, { -15, "" }, { -12, "" }, { -10, "10" }, { -7, "7" }, { -5, "5" }, { -3, "3" },
            { -2, "2" },   { -1, "1" }, { 0, "0" },  { 1, "1" },    { 2, "2" },  { 3, "3" },
        };

        std::vector<ScaleMark> scale;
        for (const auto& m : marks)
            scale.push_back ({ m.vu, m.label, m.vu > 0.0 });

        return scale;
    }

    std::vector<ScaleMark> buildEbu()
    {
        std::vector<ScaleMark> scale;
        const char* labels[] = { "-12", "", "-8", "", "-4", "", "TEST", "", "+4", "", "+8", "", "+12" };

        // Marks stand 2 dB apart, so i = 6 gives 0 dB, labelled TEST, and the red flag from i = 11
        // covers +10 and +12.
        for (int i = 0; i < 13; ++i)
            scale.push_back ({ -12.0 + 2.0 * i, labels[i], i >= 11 });

        return scale;
    }

    std::vector<ScaleMark> buildBbc()
    {
        std::vector<ScaleMark> scale;

        // Marks stand 4 dB apart and are numbered from 1: i = 3 gives 0 dB with label 4, and i = 6
        // gives +12 dB with label 7.
        for (int i = 0; i < 7; ++i)
            scale.push_back ({ -12.0 + 4.0 * i, juce::String (i + 1), i == 6 });

        return scale;
    }

    std::vector<ScaleMark> buildDin()
    {
        const struct
        {
            double din;
            const char* label;
        } marks[] = {
            { -50, "-50" }, { -40, "-40" }, { -30, "-30" }, { -20, "-20" }, { -10, "-10" }, { -5, "-5" }, { 0, "0" }, { 5, "+5" },
        };

        std::vector<ScaleMark> scale;
        for (const auto& m : marks)
            scale.push_back ({ m.din, m.label, m.din > 0.0 });

        return scale;
    }

    std::vector<ScaleMark> buildLufs()
    {
        const struct
        {
            double value;
            const char* label;
        } marks[] = {
            { -40, "40" }, { -35, "" }, { -30, "30" }, { -25, "" }, { -20, "20" }, { -15, "" }, { -10, "10" }, { -9, "9" }, { -8, "8" },
            { -7, "7" },   { -6, "6" }, { -5, "5" },   { -4, "4" }, { -3, "3" },   { -2, "2" }, { -1, "1" },   { 0, "0" },
        };

        std::vector<ScaleMark> scale;
        for (const auto& m : marks)
            scale.push_back ({ m.value, m.label, false });

        return scale;
    }
}

const std::vector<ScaleMark>& scaleMarks (FaceMode face)
{
    // The order must follow the numeric values of FaceMode, because the face is used as the index.
    // The tables live until the program ends, so references to their marks stay valid.
    static const std::vector<ScaleMark> scales[] = { buildVu(), buildEbu(), buildBbc(), buildDin(), buildLufs() };
    return scales[juce::jlimit (0, 4, static_cast<int> (face))];
}

const ScaleMark& keyMark (FaceMode face)
{
    const auto& marks = scaleMarks (face);
    const double red = redZoneStart (face);
    const ScaleMark* key = nullptr;

    // The last match wins, which relies on ascending tables. The 1e-9 keeps a mark lying exactly
    // on the boundary despite rounding. EBU, with red from 0.875, ends on +8 at 20/24 = 0.833, as
    // +10 is unlabelled.
    for (const auto& mark : marks)
        if (mark.label.isNotEmpty() && (red < 0.0 || scalePosition (face, mark.value) <= red + 1e-9))
            key = &mark;

    return *key;
}

double clamp01 (double x) noexcept
{
    // Plus infinity also lands on 0 here, not on 1.
    if (! std::isfinite (x))
        return 0.0;

    return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
}

double scalePosition (FaceMode face, double value) noexcept
{
    switch (face)
    {
        case FaceMode::vu:
            // The arc is linear in amplitude, with +3 VU (1.4125375 times 0 VU) at the right end.
            return clamp01 (std::pow (10.0, value / 20.0) / 1.4125375);

        case FaceMode::ppmEbu:
        case FaceMode::ppmBbc: return clamp01 ((value + 12.0) / 24.0);

        case FaceMode::ppmDin:
            // -50 to -20 DIN fills the first quarter of the arc, -20 to +5 the rest.
            return value < -20.0 ? clamp01 ((value + 50.0) * 0.25 / 30.0) : clamp01 ((value + 20.0) * 0.75 / 25.0 + 0.25);

        case FaceMode::lufs:
        default:
        {
            if (! std::isfinite (value))
                return 0.0;

            // -40..-20 LUFS on 20 % of the arc, -20..-10 on the next 20 %, -10..0 on the last 60 %.
            if (value < -20.0)
                return clamp01 ((value + 40.0) * 0.2 / 20.0);

            if (value < -10.0)
                return clamp01 (0.2 + (value + 20.0) * 0.2 / 10.0);

            // For example, -5 LUFS gives 5 * 0.06 + 0.4 = 0.7; the segments meet at 0.2 and 0.4,
            // so the needle never jumps.
            return clamp01 ((value + 10.0) * 0.6 / 10.0 + 0.4);
        }
    }
}

double redZoneStart (FaceMode face) noexcept
{
    switch (face)
    {
        case FaceMode::vu: return clamp01 (0.7079458067484934); // 0 VU
        case FaceMode::ppmEbu: return 0.875; // +9
        case FaceMode::ppmBbc: return 0.8333333333333334; // +8
        case FaceMode::ppmDin: return 0.85; // DIN 0
        case FaceMode::lufs:
        default: return -1.0;
    }
}

double needleAngle (double fraction) noexcept { return (clamp01 (fraction) * 100.0 - 50.0) * 0.017453292; }

juce::String withMinusSigns (const juce::String& text) { return text.replace ("-", juce::String::charToString (0x2212)); }

} // namespace velmora
