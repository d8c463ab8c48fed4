#include "FaceLayers.h"

#include "../prefs/LanguageChoice.h"

#include <cmath>

namespace velmora
{

bool FaceLayers::Key::operator== (const Key& other) const noexcept
{
    return width == other.width && height == other.height && scale == other.scale && mode == other.mode && compact == other.compact && rows == other.rows
        && english == other.english && stripHeight == other.stripHeight && palette == other.palette;
}

void FaceLayers::paint (const DialPicture& picture, juce::Graphics& g, float width, float height, juce::Point<float> deviceOrigin)
{
    if (width <= 0.0f || height <= 0.0f)
        return;

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // At a fractional scale, or off the device's pixel grid, a face drawn into an image and copied
    // is not quite the face drawn in place (each edge's antialiasing rounds differently): there it
    // is drawn in place.
    const auto whole = [] (float x) { return std::abs (x - std::round (x)) < 1.0e-3f; };

    if (! whole (scale) || ! whole (deviceOrigin.x) || ! whole (deviceOrigin.y))
    {
        picture.paint (g, width, height);
        return;
    }

    Key wanted;
    wanted.width = width;
    wanted.height = height;
    wanted.scale = scale;
    wanted.mode = picture.mode;
    wanted.compact = picture.compactLayout;
    wanted.rows = ! picture.readouts.empty();
    wanted.english = isEnglish();
    wanted.stripHeight = picture.stripHeight;
    wanted.palette = livePalette();

    if (! (wanted == key) || ! image.isValid())
    {
        // A pixel more each way for antialiasing that spills past the bounds.
        const int w = static_cast<int> (std::ceil (width * scale)) + 1;
        const int h = static_cast<int> (std::ceil (height * scale)) + 1;

        if (image.getWidth() != w || image.getHeight() != h)
            image = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        else
            image.clear (image.getBounds());

        juce::Graphics layer (image);
        layer.addTransform (juce::AffineTransform::scale (scale));
        picture.paintStatic (layer, width, height);
        key = wanted;
        ++drawings;
    }

    // The image's pixels land on whole device pixels. The framework copies an image pixel for
    // pixel when it lands less than an eighth of a pixel past a whole one, so it is aimed a 64th
    // past, clear of rounding either way.
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOpacity (1.0f);
        const float nudge = 1.0f / 64.0f;
        g.drawImageTransformed (image, juce::AffineTransform::translation (nudge, nudge).scaled (1.0f / scale));
    }

    picture.paintMoving (g, width, height);
}

} // namespace velmora
