// What the face draws beside its scale: the range signs of the full-size layout, and the one
// labelled mark of the smallest proportional faces.

#include "support/UserFixture.h"
#include "themes/CurrentTheme.h"
#include "ui/Dial.h"

#include <cmath>

using namespace velmora;
using namespace velmora::test;

namespace
{
using DialMarks = FreshUser;

/** The face painted at a zoom, so that small text still has pixels of its own colour. */
juce::Image render (Dial& dial, int zoom = 1)
{
    juce::Image image (juce::Image::ARGB, dial.getWidth() * zoom, dial.getHeight() * zoom, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (static_cast<float> (zoom)));
    dial.paintEntireComponent (g, false);
    return image;
}

bool near (juce::Colour actual, juce::Colour expected, int tolerance)
{
    return std::abs (actual.getRed() - expected.getRed()) + std::abs (actual.getGreen() - expected.getGreen())
        + std::abs (actual.getBlue() - expected.getBlue())
        <= tolerance;
}

/** Pixels close to a colour within a rectangle (clipped to the image). */
int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 60)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (near (image.getPixelAt (x, y), colour, tolerance))
                ++count;

    return count;
}
}

TEST_F (DialMarks, RangeSignsStandBesideTheScaleEndsOfVuAndLufsOnly)
{
    // Full-size faces write "+" in the alert colour in a 16 px box 4 px right of and 2 px below
    // the number point at the right end (VU), and "−" in the accent colour in a 16 px box whose
    // right edge is 4 px left of the number point near "20" (VU) or at the left end (LUFS). The
    // probes look at the middle of those boxes, clear of the scale's own labels.
    selectBaseTheme (BaseTheme::blackGlass);
    const juce::Colour alerta (0xFFFF5A5A), acento (0xFF7CC8FF);
    const double vuTwenty = 0.1 / 1.4125375; // -20 VU on a scale that ends at +3 VU

    struct Case
    {
        FaceMode mode;
        const char* name;
        bool plus;
        double minusAt;
    };
    const Case cases[] = {
        { FaceMode::vu, "VU", true, vuTwenty },   { FaceMode::lufs, "LUFS", false, 0.0 },   { FaceMode::ppmEbu, "EBU", false, -1.0 },
        { FaceMode::ppmBbc, "BBC", false, -1.0 }, { FaceMode::ppmDin, "DIN", false, -1.0 },
    };

    for (auto [width, height, rows] : { std::tuple { 616, 236, true }, std::tuple { 300, 200, false } })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.name << " at " << width << " x " << height);
            Dial dial;
            dial.setSize (width, height);
            dial.setMode (c.mode);

            if (rows)
                dial.setReadouts ({ { "LEVEL", "0.0", "VU", juce::Colours::white } });

            const auto image = render (dial);
            const auto geo = Dial::Geometry::full (static_cast<float> (width), static_cast<float> (height), rows);
            const auto numberPoint = [&geo] (double fraction) {
                const auto a = static_cast<float> (needleAngle (fraction));
                return juce::Point<float> (geo.cx + geo.numberRadius * std::sin (a), geo.cy - geo.numberRadius * std::cos (a)).toInt();
            };

            const auto right = numberPoint (1.0);
            const juce::Rectangle<int> plusProbe (right.x + 8, right.y + 6, 10, 10);
            EXPECT_EQ (countNear (image, plusProbe, alerta) > 5, c.plus) << countNear (image, plusProbe, alerta) << " alert pixels";
            EXPECT_EQ (countNear (image, plusProbe, acento), 0);

            // The left end on every face; near "20" only on VU, where other faces have numbers of their own.
            for (double fraction : { 0.0, vuTwenty })
            {
                if (fraction == vuTwenty && c.mode != FaceMode::vu)
                    continue;

                const auto left = numberPoint (fraction);
                const juce::Rectangle<int> minusProbe (left.x - 17, left.y + 6, 10, 10);
                const bool expected = fraction == c.minusAt;
                // The minus is a thin stroke: some fonts draw it one pixel high and antialiased.
                EXPECT_EQ (countNear (image, minusProbe, acento, 200) > 3, expected)
                    << "at fraction " << fraction << ": " << countNear (image, minusProbe, acento, 200) << " accent pixels";
                EXPECT_EQ (countNear (image, minusProbe, alerta), 0) << "at fraction " << fraction;
            }
        }
    }
}

TEST_F (DialMarks, TheSmallestProportionalFacesLabelOnlyTheKeyMark)
{
    // When the numbers would be smaller than 7 px, only the key mark keeps its number, in the alert
    // colour: the last labelled mark at or before the start of the red zone, or the last labelled
    // mark of a scale without one.
    selectBaseTheme (BaseTheme::blackGlass);
    struct Case
    {
        FaceMode mode;
        const char* key;
    };
    const Case cases[] = { { FaceMode::vu, "0" }, { FaceMode::ppmEbu, "+8" }, { FaceMode::ppmBbc, "6" }, { FaceMode::ppmDin, "0" }, { FaceMode::lufs, "0" } };
    constexpr int zoom = 8;

    for (auto [width, height, strip] : { std::tuple { 56, 30, 0.0f }, std::tuple { 60, 40, 8.0f } })
    {
        // The proportional layout: the arc as wide as 86 % of the face (74 % above a strip) allow.
        const float faceHeight = static_cast<float> (height) - strip;
        const float cx = static_cast<float> (width) / 2.0f;
        const float sin50 = std::sin (50.0f * juce::MathConstants<float>::pi / 180.0f), cos50 = std::cos (50.0f * juce::MathConstants<float>::pi / 180.0f);
        const float radius =
            juce::jmin ((cx - 0.07f * static_cast<float> (width)) / sin50, (faceHeight * (strip > 0.0f ? 0.74f : 0.86f) - 0.14f * faceHeight) / (1.0f - cos50));
        const float cy = juce::jmax (faceHeight, radius + 0.14f * faceHeight);
        ASSERT_LT (0.2f * radius, 7.0f) << "a size where the numbers would be under 7 px";

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.key << " on mode " << static_cast<int> (c.mode) << " at " << width << " x " << height);
            Dial dial;
            dial.useCompactLayout (strip);
            dial.setSize (width, height);
            dial.setMode (c.mode);
            dial.setLevelNeedles (0.0, 0.0, false, 0.0);
            const auto image = render (dial, zoom);

            // Inside the arc (ticks and red zone lie outside it) only the number can be coloured:
            // weigh its red pixels and find the direction they lie in, seen from the pivot.
            double weight = 0.0, sinSum = 0.0, cosSum = 0.0;
            int accentPixels = 0;

            for (int y = 0; y < image.getHeight(); ++y)
            {
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    const float dx = (static_cast<float> (x) + 0.5f) / zoom - cx, dy = cy - (static_cast<float> (y) + 0.5f) / zoom;
                    if (std::hypot (dx, dy) > radius - 1.0f)
                        continue;

                    const auto pixel = image.getPixelAt (x, y);
                    const int redness = pixel.getRed() - pixel.getBlue();

                    if (redness > 60)
                    {
                        const double angle = std::atan2 (dx, dy);
                        weight += redness;
                        sinSum += redness * std::sin (angle);
                        cosSum += redness * std::cos (angle);
                    }
                    else if (-redness > 60)
                    {
                        ++accentPixels;
                    }
                }
            }

            ASSERT_GT (weight, 0.0) << "no number drawn";
            EXPECT_EQ (accentPixels, 0) << "other marks are numbered too";

            const double angle = std::atan2 (sinSum, cosSum);
            const ScaleMark* nearest = nullptr;

            for (const auto& mark : scaleMarks (c.mode))
                if (mark.label.isNotEmpty()
                    && (nearest == nullptr
                        || std::abs (needleAngle (scalePosition (c.mode, mark.value)) - angle)
                            < std::abs (needleAngle (scalePosition (c.mode, nearest->value)) - angle)))
                    nearest = &mark;

            ASSERT_NE (nearest, nullptr);
            EXPECT_EQ (nearest->label, juce::String (c.key)) << "the number stands at " << angle * 180.0 / juce::MathConstants<double>::pi << " degrees";
        }
    }
}
