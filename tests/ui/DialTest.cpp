// The meter face: its worked geometry, repaints only on change, and what it draws where.

#include "support/UserFixture.h"
#include "themes/CurrentTheme.h"
#include "ui/Dial.h"
#include "ui/TitleButton.h"

using namespace velmora;
using namespace velmora::test;

namespace
{
/** Counts the repaints a component asks for, as the framework's image cache sees them. */
struct RepaintCounter : juce::CachedComponentImage
{
    // Full and partial invalidations go into the same count, so a test sees how often a repaint
    // was asked for, not how large it was.
    int invalidations = 0;
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++invalidations;
        // Returning true lets the repaint carry on to the parent or window as it would without a
        // cache; false would mean that the cache deals with it alone.
        return true;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++invalidations;
        return true;
    }
    void releaseResources() override {}
};

using DialFace = FreshUser;

// Paints the dial straight into a cleared image of its own size, with no window or message loop,
// so pixels can be read as soon as a setter returns. Image coordinates are the dial's own
// coordinates.
juce::Image render (Dial& dial)
{
    juce::Image image (juce::Image::ARGB, dial.getWidth(), dial.getHeight(), true);
    juce::Graphics g (image);
    dial.paintEntireComponent (g, false);
    return image;
}

/** Whether a pixel is close to a colour (antialiasing and gradients blend a little). */
bool near (juce::Colour actual, juce::Colour expected, int tolerance = 40)
{
    // The three channel differences are added up, so the default of 40 is used up by one channel
    // 40 off, or by channels 10, 10 and 20 off. Alpha is not compared.
    return std::abs (actual.getRed() - expected.getRed()) + std::abs (actual.getGreen() - expected.getGreen())
        + std::abs (actual.getBlue() - expected.getBlue())
        <= tolerance;
}

// Gives the pixel at a distance of radius from the pivot along the needle's line. The angle is
// counted from straight up, hence the sine for x and the cosine for y, which is subtracted because
// y grows downwards: fraction 0.5 has angle 0 and gives (cx, cy - radius).
juce::Point<int> onNeedle (const Dial::Geometry& g, double fraction, float radius)
{
    const auto a = static_cast<float> (needleAngle (fraction));
    return { juce::roundToInt (g.cx + radius * std::sin (a)), juce::roundToInt (g.cy - radius * std::cos (a)) };
}
}

TEST_F (DialFace, WorkedGeometryOfTheTwoReferenceFaces)
{
    // Strip and face share the height: 44 + 192 = 236. The arc's top is at 364.74 - 310.74 = 54
    // and its ends are 310.74 * cos 50 = 199.74 above the pivot, at 165, which leaves 27 px down
    // to the strip.
    const auto withRows = Dial::Geometry::full (616.0f, 236.0f, true);
    EXPECT_EQ (withRows.stripHeight, 44.0f);
    EXPECT_EQ (withRows.faceHeight, 192.0f);
    EXPECT_NEAR (withRows.radius, 310.74, 0.01);
    EXPECT_NEAR (withRows.cy, 364.74, 0.01);
    EXPECT_NEAR (withRows.cy - withRows.radius * std::cos (50.0 * juce::MathConstants<double>::pi / 180.0), 165.0, 0.01); // arc ends
    EXPECT_NEAR (withRows.titleTop, 108.0, 1e-4);

    // Here 151.43 * sin 50 = 116, so the arc's left end is 34 px from the edge of a face centred
    // at 150. The pivot at 205.43 lies below the 170 px face and even below the 200 px component;
    // the arc's top is again at 54.
    const auto withoutRows = Dial::Geometry::full (300.0f, 200.0f, false);
    EXPECT_EQ (withoutRows.stripHeight, 30.0f);
    EXPECT_EQ (withoutRows.faceHeight, 170.0f);
    EXPECT_NEAR (withoutRows.radius, 151.43, 0.01);
    EXPECT_NEAR (withoutRows.cx - withoutRows.radius * std::sin (50.0 * juce::MathConstants<double>::pi / 180.0), 34.0, 0.01);
    EXPECT_NEAR (withoutRows.cy, 205.43, 0.01);
    EXPECT_NEAR (withoutRows.titleTop, 99.54, 0.01);
}

TEST_F (DialFace, SettersRepaintOnlyWhenSomethingChanges)
{
    Dial dial;
    dial.setSize (300, 200);
    // A hidden component drops its repaints before they reach the cached image, and the count
    // would stay at zero.
    dial.setVisible (true);
    auto* counter = new RepaintCounter();
    // The dial takes ownership and deletes the counter, so the raw pointer is good only while the
    // dial lives and keeps this image.
    dial.setCachedComponentImage (counter);

    // Counts the repaints of one change alone. The dial's state does carry over, so the order of
    // the checks below matters: each starts from what the one before it left.
    const auto repaintsAfter = [&] (auto&& change) {
        const int before = counter->invalidations;
        change();
        return counter->invalidations - before;
    };
    const DialReadout row { "LEVEL", "0.0", "VU", juce::Colours::white };

    // A new dial is already in VU mode, so this changes nothing.
    EXPECT_EQ (repaintsAfter ([&] { dial.setMode (FaceMode::vu); }), 0);
    EXPECT_EQ (repaintsAfter ([&] { dial.setMode (FaceMode::ppmDin); }), 1);
    EXPECT_EQ (repaintsAfter ([&] { dial.setMode (FaceMode::ppmDin); }), 0);
    EXPECT_EQ (repaintsAfter ([&] { dial.setLevelNeedles (0.5, 0.6, true, 0.0); }), 1);
    EXPECT_EQ (repaintsAfter ([&] { dial.setLevelNeedles (0.5, 0.6, true, 0.0); }), 0);
    // Only the ghost's flag differs from the call before, and that is enough for a repaint.
    EXPECT_EQ (repaintsAfter ([&] { dial.setLevelNeedles (0.5, 0.6, false, 0.0); }), 1);
    EXPECT_EQ (repaintsAfter ([&] { dial.setCaptions ("L", "VU"); }), 1);
    EXPECT_EQ (repaintsAfter ([&] { dial.setCaptions ("L", "VU"); }), 0);
    EXPECT_EQ (repaintsAfter ([&] { dial.setReadouts ({ row }); }), 1);
    // The list is built anew with equal contents, so this holds only if readouts are compared by
    // value.
    EXPECT_EQ (repaintsAfter ([&] { dial.setReadouts ({ row }); }), 0);
    auto recoloured = row;
    recoloured.valueColour = juce::Colours::red;
    EXPECT_EQ (repaintsAfter ([&] { dial.setReadouts ({ recoloured }); }), 1);

    // Loudness needles, then level needles with the same numbers: the needle set still switches.
    const LoudnessNeedles loudness { 0.5, 0.0, 0.2, true, true, true };
    EXPECT_EQ (repaintsAfter ([&] { dial.setLoudnessNeedles (loudness); }), 1);
    EXPECT_EQ (repaintsAfter ([&] { dial.setLoudnessNeedles (loudness); }), 0);
    EXPECT_EQ (repaintsAfter ([&] { dial.setLevelNeedles (0.5, 0.6, false, 0.0); }), 1);
}

TEST_F (DialFace, NeedlesAndRedZoneAreDrawnWhereTheGeometrySays)
{
    // The theme has to be chosen before painting, and stay the same until the checks, because the
    // expected colours are looked up live.
    selectBaseTheme (BaseTheme::blackGlass);
    Dial dial;
    dial.setSize (616, 236);
    dial.setMode (FaceMode::vu);
    dial.setReadouts ({ { "LEVEL", "0.0", "VU", juce::Colours::white } });
    dial.setLevelNeedles (0.3, 0.6, true, 0.0);
    // Must be given the dial's own size, and true because a readout is set; otherwise the sampled
    // points would miss what was drawn.
    const auto geo = Dial::Geometry::full (616.0f, 236.0f, true);
    const auto image = render (dial);

    // Main needle in the needle colour, the ghost in the highlight colour, along their lines.
    for (float along : { 0.6f, 0.75f })
    {
        const auto p = onNeedle (geo, 0.3, along * geo.radius + 40.0f);
        // Points hidden by the strip are skipped. Fraction 0.3 is 20 degrees left of upright,
        // which puts the two points at y = 152 and y = 108, both above the strip at 192.
        if (static_cast<float> (p.y) < geo.faceHeight)
        {
            EXPECT_TRUE (near (image.getPixelAt (p.x, p.y), liveColour (Slot::aguja))) << p.toString();
        }
    }

    const auto ghost = onNeedle (geo, 0.6, geo.radius - 20.0f);
    // Sampled 20 px inside the arc. The tolerance is three times the default, as the ghost may be
    // blended with the face behind it.
    EXPECT_TRUE (near (image.getPixelAt (ghost.x, ghost.y), liveColour (Slot::destacado).withAlpha (1.0f), 120)) << ghost.toString();

    // The red zone: above 0 VU it is red, below it is not.
    const auto inZone = onNeedle (geo, 0.9, geo.radius + 4.0f);
    // The two fractions lie on either side of 0.708, where the VU red zone starts, and both points
    // are 4 px outside the arc.
    const auto beforeZone = onNeedle (geo, 0.55, geo.radius + 4.0f);
    EXPECT_TRUE (near (image.getPixelAt (inZone.x, inZone.y), liveColour (Slot::alerta))) << inZone.toString();
    EXPECT_FALSE (near (image.getPixelAt (beforeZone.x, beforeZone.y), liveColour (Slot::alerta)));

    // A ghost within 0.002 of the needle is not drawn.
    dial.setLevelNeedles (0.3, 0.3015, true, 0.0);
    const auto close = render (dial);
    // The two fractions are 0.0015 apart, or 0.15 degrees: about 0.7 px at this radius. A ghost
    // drawn there would share its pixels with the needle.
    const auto where = onNeedle (geo, 0.3015, geo.radius - 60.0f);
    EXPECT_FALSE (near (close.getPixelAt (where.x, where.y), liveColour (Slot::destacado).withAlpha (1.0f), 60));
}

TEST_F (DialFace, EmptyReadoutsGiveTheCaptionStripAndOneReadoutOneColumn)
{
    selectBaseTheme (BaseTheme::blackGlass);
    Dial dial;
    dial.setSize (300, 200);
    dial.setCaptions ("L", "VU");
    auto image = render (dial);
    // The strip starts 30 px from the bottom.
    EXPECT_TRUE (near (image.getPixelAt (150, 200 - 15), liveColour (Slot::franja), 6));
    EXPECT_FALSE (near (image.getPixelAt (150, 200 - 32), liveColour (Slot::franja), 6));

    dial.setSize (616, 236);
    dial.setReadouts ({ { "LEVEL", "0.0", "VU", juce::Colours::white } });
    image = render (dial);
    // One column: no divider anywhere in the 44 px strip.
    for (int x = 20; x < 600; ++x)
        ASSERT_TRUE (near (image.getPixelAt (x, 236 - 6), liveColour (Slot::franja), 6)) << x;
}

TEST_F (DialFace, TitleButtonShowsAFaintWashOnlyUnderTheMouse)
{
    TitleButton button;
    button.setSize (150, 28);

    // The states are passed straight to paintButton, so no mouse is needed. The image starts
    // transparent, so the alpha read at its centre is that of the wash alone, out of 255.
    for (auto [highlighted, down, alpha] : { std::tuple { false, false, 0 }, std::tuple { true, false, 10 }, std::tuple { true, true, 20 } })
    {
        juce::Image image (juce::Image::ARGB, 150, 28, true);
        juce::Graphics g (image);
        button.paintButton (g, highlighted, down);
        EXPECT_EQ (image.getPixelAt (75, 14).getAlpha(), alpha) << highlighted << down;
    }
}

TEST_F (DialFace, ProportionalLayoutReadsAtAnySize)
{
    selectBaseTheme (BaseTheme::blackGlass);

    // Width, height and strip height; a strip height of 0 gives a face without a strip.
    for (auto [width, height, strip] : { std::tuple { 240, 120, 14.0f }, std::tuple { 91, 40, 6.0f }, std::tuple { 400, 220, 0.0f } })
    {
        SCOPED_TRACE (testing::Message() << width << " x " << height);
        Dial dial;
        dial.useCompactLayout (strip);
        dial.setSize (width, height);
        dial.setMode (FaceMode::vu);
        dial.setLevelNeedles (0.5, 0.0, false, 0.0);
        const auto image = render (dial);

        // At mid-scale the needle stands straight up from the pivot in the middle.
        const int y = juce::roundToInt (static_cast<float> (height) - strip - 6.0f);
        // The row is 6 px above the strip: y = 100, 28 and 214 for the three sizes. The tolerance
        // is wide because a thin needle may cover its pixel only in part.
        EXPECT_TRUE (near (image.getPixelAt (width / 2, y), liveColour (Slot::aguja), 80));

        if (strip > 0.0f)
        {
            EXPECT_TRUE (near (image.getPixelAt (width / 2 + 20, height - 2), liveColour (Slot::franja), 6));
        }
    }

    // Too small for a face: only the strip is drawn.
    Dial tiny;
    tiny.useCompactLayout (6.0f);
    // The strip takes y = 10 to 16, which leaves 10 px for a face; y = 13 is the middle of the
    // strip.
    tiny.setSize (60, 16);
    const auto image = render (tiny);
    EXPECT_TRUE (near (image.getPixelAt (30, 13), liveColour (Slot::franja), 6));
}

TEST_F (DialFace, NeedlesMeetTheStripAtEveryAngleAndNothingOfThemShowsBelowIt)
{
    // The two-face layout's pivot lies 35 px under the strip's top edge; a needle drawn from a
    // point part-way out would float above the strip near the middle of the scale.
    for (auto theme : { BaseTheme::brushedAluminium, BaseTheme::blackGlass })
    {
        // Comes before the readouts are made, as these copy the needle colour of the theme in
        // force.
        selectBaseTheme (theme);

        for (auto [width, height, rows] : { std::tuple { 300, 200, false }, std::tuple { 616, 236, true } })
        {
            Dial dial;
            dial.setSize (width, height);
            dial.setMode (FaceMode::vu);
            if (rows)
                dial.setReadouts ({ { "LEVEL", "0.0", "VU", liveColour (Slot::aguja) } });
            else
                dial.setCaptions ("L", "VU");

            const auto geo = Dial::Geometry::full (static_cast<float> (width), static_cast<float> (height), rows);

            for (double fraction : { 0.0, 0.2, 0.4, 0.5, 0.6, 0.8, 1.0 })
            {
                SCOPED_TRACE (testing::Message() << width << " x " << height << ", needle at " << fraction);
                dial.setLevelNeedles (fraction, 0.0, false, 0.0);
                const auto image = render (dial);

                // Where the needle crosses the row just above the strip.
                const float y = geo.faceHeight - 1.5f;
                // Follows the needle's line from the pivot up to that row. On the 300 px face at
                // fraction 0.2 the angle is -30 degrees and the rise 36.93, so x = 150 - 21.32 =
                // 128.68; taking off 0.5 and rounding gives pixel 128, which contains that point.
                const float x = geo.cx + (geo.cy - y) * std::tan (static_cast<float> (needleAngle (fraction)));
                EXPECT_TRUE (near (image.getPixelAt (juce::roundToInt (x - 0.5f), static_cast<int> (y)), liveColour (Slot::aguja), 90))
                    << juce::roundToInt (x - 0.5f) << ", " << static_cast<int> (y);
            }
        }
    }

    // At 0.75x on a fractional pixel row the face's own edge is antialiased: nothing of the needles
    // may show through there, or anywhere else in or under the strip.
    selectBaseTheme (BaseTheme::brushedAluminium);
    Dial dial;
    dial.setSize (616, 236);
    dial.setMode (FaceMode::vu);
    dial.setReadouts ({ { "LEVEL", "0.0", "VU", liveColour (Slot::aguja) } });

    const auto paintAtThreeQuarters = [&dial] {
        juce::Image image (juce::Image::ARGB, 480, 200, true);
        juce::Graphics g (image);
        // An opaque background gives the antialiased edges something to blend with. The scaled
        // dial is 462 x 177 px, so the image also shows a margin beside and below it.
        g.fillAll (liveColour (Slot::fondo));
        g.addTransform (juce::AffineTransform::scale (0.75f).translated (0.0f, 0.5f));
        dial.paintEntireComponent (g, false);
        return image;
    };

    // With all three flags off no needle is drawn, which gives the picture to compare with.
    dial.setLoudnessNeedles ({ 0.5, 0.0, 0.0, false, false, false });
    const auto withoutNeedles = paintAtThreeQuarters();
    // The strip's edge falls at 0.75 * 192 + 0.5 = 144.5, in the middle of row 144. A needle may
    // rightly show in the upper half of that row, so the comparison starts at 145.
    const int stripTop = static_cast<int> (std::ceil (0.75f * 192.0f + 0.5f));

    for (double fraction : { 0.0, 0.3, 0.5, 0.7, 1.0 })
    {
        // The ghost mirrors the needle, so each pass tries both sides of the scale; at 0.5 the two
        // coincide and the ghost is left out.
        dial.setLevelNeedles (fraction, 1.0 - fraction, true, 0.0);
        const auto withNeedles = paintAtThreeQuarters();

        // Both pictures come from the same painting code under the same transform, so equality can
        // be exact, down to the rows below the dial.
        for (int y = stripTop; y < 200; ++y)
            for (int x = 0; x < 480; ++x)
                ASSERT_EQ (withNeedles.getPixelAt (x, y), withoutNeedles.getPixelAt (x, y)) << "needle at " << fraction << ": " << x << ", " << y;
    }
}
