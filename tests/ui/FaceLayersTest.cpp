// The faces' static part kept as an image: the same picture as a face drawn afresh, and drawn again
// only when something it shows has changed.

#include "support/Pictures.h"
#include "support/UserFixture.h"
#include "themes/CurrentTheme.h"
#include "ui/FaceLayers.h"

using namespace velmora;
using namespace velmora::test;

namespace
{
using FaceLayersTest = FreshUser;

/** A face drawn at a device origin and pixel scale over the window's background, directly or
    through the layers (through the context, or `intoPixels` of the image it draws into). */
juce::Image draw (const DialPicture& picture, float width, float height, float scale, juce::Point<float> origin, FaceLayers* layers, bool intoPixels = false)
{
    juce::Image image (juce::Image::ARGB, static_cast<int> (std::ceil (width * scale + origin.x)) + 2,
                       static_cast<int> (std::ceil (height * scale + origin.y)) + 2, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (liveColour (Slot::fondo));
    g.addTransform (juce::AffineTransform::scale (scale).translated (origin));

    if (layers != nullptr)
        layers->paint (picture, g, width, height, origin, {}, intoPixels ? &image : nullptr);
    else
        picture.paint (g, width, height);

    return image;
}

DialPicture fullFace (FaceMode mode)
{
    DialPicture picture;
    picture.setMode (mode);
    picture.setLevelNeedles (0.62, 0.8, true, 0.0);
    picture.setCaptions ("L", "EBU");
    return picture;
}

DialPicture compactFace (FaceMode mode, float stripHeight)
{
    auto picture = fullFace (mode);
    picture.compactLayout = true;
    picture.stripHeight = stripHeight;
    return picture;
}
} // namespace

TEST_F (FaceLayersTest, ACachedFaceIsTheFaceDrawnAfreshWhereverItFallsOnThePixels)
{
    struct Case
    {
        const char* name;
        DialPicture picture;
        float width, height, scale;
        juce::Point<float> origin;
    };

    const Case cases[] = {
        { "VU window face at 1x", fullFace (FaceMode::vu), 300.0f, 200.0f, 1.0f, { 12.0f, 52.0f } },
        { "BBC window face at 2x", fullFace (FaceMode::ppmBbc), 300.0f, 200.0f, 2.0f, { 24.0f, 104.0f } },
        { "LUFS window face at 1x", fullFace (FaceMode::lufs), 300.0f, 200.0f, 1.0f, { 12.0f, 52.0f } },
        { "LUFS window face at 2x", fullFace (FaceMode::lufs), 300.0f, 200.0f, 2.0f, { 24.0f, 104.0f } },
        { "DIN window face at 1.5x (drawn in place)", fullFace (FaceMode::ppmDin), 300.0f, 200.0f, 1.5f, { 18.0f, 78.0f } },
        { "LUFS window face at 0.75x, a quarter in (drawn in place)", fullFace (FaceMode::lufs), 300.0f, 200.0f, 0.75f, { 9.25f, 39.75f } },
        { "compact VU 194 x 94", compactFace (FaceMode::vu, 20.7f), 194.0f, 94.0f, 1.0f, { 3.0f, 3.0f } },
        { "compact EBU 394 x 194 at 2x", compactFace (FaceMode::ppmEbu, 30.0f), 394.0f, 194.0f, 2.0f, { 6.0f, 6.0f } },
        { "compact LUFS without a scale", compactFace (FaceMode::lufs, 14.0f), 34.0f, 14.0f, 1.0f, { 3.0f, 3.0f } },
    };

    for (const auto& c : cases)
        for (const bool intoPixels : { false, true })
        {
            SCOPED_TRACE (juce::String (c.name) + (intoPixels ? ", into the image's pixels" : ""));
            FaceLayers layers;
            const auto fresh = draw (c.picture, c.width, c.height, c.scale, c.origin, nullptr);
            const auto [largest, differing] = comparePictures (fresh, draw (c.picture, c.width, c.height, c.scale, c.origin, &layers, intoPixels));

            // The plate's antialiased edges are blended over the background from the image, and a thin
            // line's edge may round a little differently drawn from another origin: a few levels on a
            // few pixels. A copy off by a pixel, resampled or left from another theme differs by far
            // more, almost everywhere. (The window's and the embedded meter's real pictures differ by
            // one level at most: scripts/compare-pictures.)
            EXPECT_LE (largest, 3);
            EXPECT_LE (differing, fresh.getWidth() * fresh.getHeight() / 100);
        }
}

TEST_F (FaceLayersTest, OnlyWhatTheStaticPartShowsDrawsItAgain)
{
    FaceLayers layers;
    auto picture = fullFace (FaceMode::vu);
    const auto paint = [&] (float scale = 1.0f, juce::Point<float> origin = { 12.0f, 52.0f }) {
        return draw (picture, 300.0f, 200.0f, scale, origin, &layers);
    };

    paint();
    EXPECT_EQ (layers.staticDrawings(), 1);

    // Needles and strip texts move over the same static part.
    picture.setLevelNeedles (0.3, 0.9, true, 0.0);
    picture.setCaptions ("R", "BBC");
    const auto moved = paint();
    EXPECT_EQ (layers.staticDrawings(), 1);
    EXPECT_LE (comparePictures (moved, draw (picture, 300.0f, 200.0f, 1.0f, { 12.0f, 52.0f }, nullptr)).largest, 3);

    // New colours, given with no notice of the change, show at the next paint.
    picture.colours = baseThemeColours (BaseTheme::brushedAluminium);
    const auto lit = paint();
    EXPECT_EQ (layers.staticDrawings(), 2);
    EXPECT_LE (comparePictures (lit, draw (picture, 300.0f, 200.0f, 1.0f, { 12.0f, 52.0f }, nullptr)).largest, 3);

    // So do a new mode and a new scale; a face off the pixel grid is drawn in place.
    picture.setMode (FaceMode::ppmEbu);
    paint();
    paint (2.0f, { 24.0f, 104.0f });
    paint (2.0f, { 24.5f, 104.0f });
    paint (1.5f, { 18.0f, 78.0f });
    EXPECT_EQ (layers.staticDrawings(), 4);
}
