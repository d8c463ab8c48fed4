#include "FaceLayers.h"
#include "SoftwareImage.h"

#include <cmath>
#include <cstring>

namespace velmora
{

bool FaceLayers::Key::operator== (const Key& other) const noexcept
{
    return width == other.width && height == other.height && scale == other.scale && mode == other.mode && compact == other.compact && rows == other.rows
        && stripHeight == other.stripHeight && palette == other.palette;
}

void FaceLayers::paint (const DialPicture& picture, juce::Graphics& g, float width, float height, juce::Point<float> deviceOrigin,
                        std::optional<juce::Colour> underneath, juce::Image* target)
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
        if (underneath.has_value())
            g.fillAll (*underneath);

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
    wanted.stripHeight = picture.stripHeight;
    wanted.palette = picture.colours;

    if (! (wanted == key))
        cacheStaticPart (picture, wanted);

    if (target == nullptr || ! copyInto (*target, deviceOrigin.roundToInt(), underneath))
        drawCachedPart (g, underneath);

    picture.paintMoving (g, width, height);
}

void FaceLayers::cacheStaticPart (const DialPicture& picture, const Key& wanted)
{
    const float width = wanted.width, height = wanted.height, scale = wanted.scale;

    // A pixel more each way for antialiasing that spills past the bounds.
    const int w = static_cast<int> (std::ceil (width * scale)) + 1;
    const int h = static_cast<int> (std::ceil (height * scale)) + 1;

    prepareSoftwareImage (image, w, h);
    image.clear (image.getBounds()); // the corners outside the plate stay transparent

    juce::Graphics layer (image);
    layer.addTransform (juce::AffineTransform::scale (scale));
    picture.paintStatic (layer, width, height);
    opaqueImage = image.convertedToFormat (juce::Image::RGB);

    // Inside the plate every pixel is opaque: it is copied from the image without alpha, which
    // the framework copies row by row into a window's picture. The plate's edges and rounded
    // corners (the rim) are blended from the image with alpha.
    const int wide = static_cast<int> (std::floor (width)), high = static_cast<int> (std::floor (height));
    const int corner = static_cast<int> (std::ceil (picture.compactLayout ? DialPicture::compactCorner : DialPicture::fullCorner)) + 1;
    inside.clear();

    if (wide > 2 * corner && high > 2 * corner)
    {
        inside.add ({ corner, 1, wide - 2 * corner, high - 2 }); // between the corners, full height
        inside.add ({ 1, corner, corner - 1, high - 2 * corner });
        inside.add ({ wide - corner, corner, corner - 1, high - 2 * corner });
    }

    insidePixels.clear();
    for (const auto& r : inside)
        insidePixels.add (r.toFloat().transformedBy (juce::AffineTransform::scale (scale)).toNearestInt());

    rim = juce::RectangleList<int> (juce::Rectangle<int> (static_cast<int> (std::ceil (width)), static_cast<int> (std::ceil (height))));
    rim.subtract (inside);
    rimPixels = juce::RectangleList<int> (rim.getBounds().toFloat().transformedBy (juce::AffineTransform::scale (scale)).toNearestInt());
    rimPixels.subtract (insidePixels);
    key = wanted;
    ++drawings;
}

void FaceLayers::drawCachedPart (juce::Graphics& g, std::optional<juce::Colour> underneath) const
{
    // The image's pixels land on whole device pixels. The framework copies an image pixel for
    // pixel when it lands less than an eighth of a pixel past a whole one, so it is aimed a 64th
    // past, clear of rounding either way.
    const float nudge = 1.0f / 64.0f;
    const auto onPixels = juce::AffineTransform::translation (nudge, nudge).scaled (1.0f / key.scale);

    if (! inside.isEmpty())
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOpacity (1.0f);
        g.reduceClipRegion (inside);
        g.drawImageTransformed (opaqueImage, onPixels);
    }

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (rim);

    if (underneath.has_value())
        g.fillAll (*underneath);

    g.setOpacity (1.0f);
    g.drawImageTransformed (image, onPixels);
}

namespace
{
    /** Each pixel of `area` (in the destination) made what the framework's fill with `underneath`
        and then its blend of the source's pixel over it make. */
    template <typename Pixel>
    void blendArea (const juce::Image::BitmapData& to, const juce::Image::BitmapData& from, juce::Rectangle<int> area, juce::Point<int> origin,
                    std::optional<juce::PixelARGB> underneath)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            auto* d = reinterpret_cast<Pixel*> (to.getPixelPointer (area.getX(), y));
            const auto* s = reinterpret_cast<const juce::PixelARGB*> (from.getPixelPointer (area.getX() - origin.x, y - origin.y));

            for (int x = 0; x < area.getWidth(); ++x)
            {
                if (underneath.has_value())
                    d[x].blend (*underneath);

                d[x].blend (s[x]);
            }
        }
    }
}

bool FaceLayers::copyInto (juce::Image& target, juce::Point<int> origin, std::optional<juce::Colour> underneath) const
{
    const bool rgb = target.getFormat() == juce::Image::RGB;

    if (! rgb && target.getFormat() != juce::Image::ARGB)
        return false;

    const juce::Image::BitmapData to (target, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData opaque (rgb ? opaqueImage : image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData withAlpha (image, juce::Image::BitmapData::readOnly);

    if (opaque.pixelStride != to.pixelStride || withAlpha.pixelStride != static_cast<int> (sizeof (juce::PixelARGB)))
        return false;

    const auto within = [&] (juce::Rectangle<int> r) { return r.translated (origin.x, origin.y).getIntersection (target.getBounds()); };

    // Every pixel inside the plate is opaque: copying it is what blending it would make.
    for (const auto& r : insidePixels)
    {
        const auto area = within (r);
        const auto bytes = static_cast<size_t> (area.getWidth() * to.pixelStride);

        for (int y = area.getY(); y < area.getBottom(); ++y)
            std::memcpy (to.getPixelPointer (area.getX(), y), opaque.getPixelPointer (area.getX() - origin.x, y - origin.y), bytes);
    }

    std::optional<juce::PixelARGB> under;
    if (underneath.has_value())
        under = underneath->getPixelARGB();

    for (const auto& r : rimPixels)
    {
        if (rgb)
            blendArea<juce::PixelRGB> (to, withAlpha, within (r), origin, under);
        else
            blendArea<juce::PixelARGB> (to, withAlpha, within (r), origin, under);
    }

    return true;
}

} // namespace velmora
