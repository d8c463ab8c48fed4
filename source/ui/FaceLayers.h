#pragma once

#include "DialPicture.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace velmora
{

/** Draws faces with their static part (plate, arc, marks, numbers, title) kept as an image between
    paints: it is drawn again only when the size, the pixel scale, or what the picture gives it
    (its mode, layout and colours) changes. Each paint copies the image and draws only what moves. It
    does so where the face lies on whole device pixels at a whole pixel scale (1x, 2x), so a cached
    face is the face drawn afresh, but where the image's antialiased corners are blended over what
    lies under them (at most one level apart); elsewhere the face is drawn in place. */
class FaceLayers
{
public:
    /** Draws `picture` from (0, 0) to (width, height). `deviceOrigin` is where (0, 0) falls in the
        device's pixels. With `underneath`, the colour that lies under the face, the corners
        outside the plate are filled with it first: the face then covers its whole area. With
        `target`, the software image `g` draws into (with no transform but the scale and the
        origin, and clipped to the face), the static part is copied straight into its pixels. */
    void paint (const DialPicture& picture, juce::Graphics& g, float width, float height, juce::Point<float> deviceOrigin,
                std::optional<juce::Colour> underneath = {}, juce::Image* target = nullptr);

    /** How many times the static part has been drawn, for tests. */
    int staticDrawings() const noexcept { return drawings; }

private:
    struct Key
    {
        float width = -1.0f, height = -1.0f, scale = 0.0f;
        FaceMode mode = FaceMode::vu;
        bool compact = false, rows = false;
        float stripHeight = 0.0f;
        LivePalette palette {};

        bool operator== (const Key& other) const noexcept;
    };

    /** Draws the static part into the image, and where its inside and rim lie, for `wanted`. */
    void cacheStaticPart (const DialPicture& picture, const Key& wanted);

    /** Draws the image's static part through the context, over `underneath` where given. */
    void drawCachedPart (juce::Graphics& g, std::optional<juce::Colour> underneath) const;

    /** Copies the inside of the plate into `target`'s pixels and blends the rim over them (over
        `underneath` where given); false where their formats differ. */
    bool copyInto (juce::Image& target, juce::Point<int> origin, std::optional<juce::Colour> underneath) const;

    Key key;
    juce::Image image, opaqueImage; // the same picture, with and without alpha
    juce::RectangleList<int> inside, rim; // where each is copied from
    juce::RectangleList<int> insidePixels, rimPixels; // the same, in the image's pixels
    int drawings = 0;
};

} // namespace velmora
