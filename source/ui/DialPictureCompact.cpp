// The proportional layout of a face, for a host's compact meter of any size: the scale with the
// numbers that fit, the needles, and an optional strip.

#include "ArcGeometry.h"
#include "DialPicture.h"

#include "themes/UiFont.h"

#include <algorithm>

namespace velmora
{

using namespace arcGeometry;

DialPicture::CompactGeometry DialPicture::CompactGeometry::of (float W, float H, float stripHeight)
{
    CompactGeometry g;
    g.faceHeight = H - stripHeight;
    const float cx = W / 2.0f;
    g.radius = juce::jmin ((cx - 0.07f * W) / sin50, (g.faceHeight * (stripHeight > 0.0f ? 0.74f : 0.86f) - 0.14f * g.faceHeight) / (1.0f - cos50));
    g.pivot = { cx, juce::jmax (g.faceHeight, g.radius + 0.14f * g.faceHeight) };
    g.k = juce::jmax (g.radius / 55.0f, 1.0f); // line widths grow with the face
    g.hasScale = g.faceHeight >= 12.0f; // too low for a scale: the whole face is the strip
    return g;
}

void DialPicture::paintCompactStatic (juce::Graphics& g, float W, float H) const
{
    const auto geo = CompactGeometry::of (W, H, stripHeight);
    paintFaceBackground (g, { W, H }, compactCorner);

    if (geo.hasScale)
    {
        paintScaleArc (g, geo.pivot, geo.radius, geo.radius + 1.5f * geo.k, 2.5f * geo.k, 0.9f * geo.k);
        paintCompactMarks (g, geo.pivot, geo.radius, geo.k);
    }
}

void DialPicture::paintCompactMoving (juce::Graphics& g, float W, float H) const
{
    const auto geo = CompactGeometry::of (W, H, stripHeight);

    if (geo.hasScale)
        paintNeedles (g, W, geo.pivot, geo.radius + 4.0f * geo.k, 1.4f * geo.k, geo.faceHeight);

    if (stripHeight > 0.0f)
    {
        g.setColour (slotColour (colours, Slot::franja));
        g.fillRect (0.0f, geo.faceHeight, W, stripHeight);
    }
}

void DialPicture::paintCompactMarks (juce::Graphics& g, juce::Point<float> pivot, float R, float k) const
{
    std::vector<const ScaleMark*> labelled;
    for (const auto& mark : scaleMarks (mode))
        if (mark.label.isNotEmpty())
            labelled.push_back (&mark);

    // The key mark first, then both ends, then the rest: a label that would overlap one already
    // placed is left out, so a small face keeps the numbers that matter most.
    const ScaleMark* key = &keyMark (mode);
    std::vector<const ScaleMark*> order { key };
    for (const auto* mark : { labelled.front(), labelled.back() })
        if (std::find (order.begin(), order.end(), mark) == order.end())
            order.push_back (mark);
    for (const auto* mark : labelled)
        if (std::find (order.begin(), order.end(), mark) == order.end())
            order.push_back (mark);

    const float fontH = juce::jmin (0.2f * R, 13.0f);
    std::vector<juce::Rectangle<float>> placed;

    for (const auto* mark : order)
    {
        if (fontH < 7.0f && mark != key)
            break;

        const auto font = uiFont (juce::jmax (mark == key ? fontH * 1.15f : fontH, 7.0f));
        const auto text = (mode == FaceMode::vu && mark->inRedZone ? "+" : "") + withMinusSigns (mark->label);
        const float w = glyphWidth (font, text) + 2.0f, h = font.getHeight();
        const double angle = needleAngle (scalePosition (mode, mark->value));
        const auto box = juce::Rectangle<float> (w, h).withCentre (atAngle (pivot, R - 1.5f * k - 0.6f * h, angle));

        if (std::any_of (placed.begin(), placed.end(), [&box] (const auto& other) { return other.expanded (1.5f, 0.0f).intersects (box); }))
            continue;

        placed.push_back (box);
        g.setFont (font);
        g.setColour (slotColour (colours, mark == key || mark->inRedZone ? Slot::alerta : Slot::acento));
        g.drawText (text, box, juce::Justification::centred, false);
    }

    for (const auto* mark : labelled)
    {
        const double angle = needleAngle (scalePosition (mode, mark->value));
        const bool isKey = mark == key;
        g.setColour (slotColour (colours, isKey || mark->inRedZone ? Slot::alerta : Slot::acento));
        g.drawLine ({ atAngle (pivot, R, angle), atAngle (pivot, R + (isKey ? 4.5f : 3.5f) * k, angle) }, isKey ? 1.4f * k : 0.9f * k);
    }
}

} // namespace velmora
