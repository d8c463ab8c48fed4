/*
 * Holds the state of an analogue meter face and draws it. The setters compare what arrives with
 * what is stored and return false when nothing differs, so a caller can skip the repaint. Drawing
 * is split into a static pass and a moving pass that can run separately, which lets a caller keep
 * the first as an image. Both passes work out their geometry afresh from the size and the
 * readouts, so they line up only when given the same ones. Values along the scale are positions
 * from 0 at the left end of the arc to 1 at the right, turned into angles just before drawing.
 */
#include "DialPicture.h"
#include "ArcGeometry.h"
#include "themes/UiFont.h"
#include "themes/LivePalette.h"

#include <cmath>

namespace velmora
{

using namespace arcGeometry;

namespace
{
    juce::Font titleFont (float height) { return uiFont (height).withExtraKerningFactor (0.12f); }

    // Every mode other than VU and LUFS shares the title "PPM".
    const char* modeTitle (FaceMode mode) { return mode == FaceMode::vu ? "VU" : (mode == FaceMode::lufs ? "LUFS" : "PPM"); }
}

// With readout rows the strip is taller and the ticks and numbers larger, so going from no
// readouts to some moves the whole scale, not just the strip.
DialPicture::Geometry DialPicture::Geometry::full (float width, float height, bool hasRows)
{
    Geometry g;
    g.stripHeight = hasRows ? 44.0f : 30.0f;
    g.faceHeight = height - g.stripHeight;
    g.cx = width / 2.0f;
    // The smaller of two limits: the arc's ends stay 34 px from the sides, and its height fits
    // between 54 px above and 27 px below (81 together). At 300 x 200 without rows the face is 170
    // high, the limits are about 151 and 249, and the width decides. The pivot then lies at about
    // 205, below the strip's top edge.
    g.radius = juce::jmin ((g.cx - 34.0f) / sin50, (g.faceHeight - 81.0f) / (1.0f - cos50));
    g.cy = g.radius + 54.0f; // the top of the arc sits 54 px below the top edge
    g.majorTick = hasRows ? 10.0f : 9.0f;
    g.minorTick = hasRows ? 6.0f : 5.0f;
    g.numberRadius = g.radius + (hasRows ? 22.0f : 20.0f);
    g.titleTop = hasRows ? g.faceHeight - 84.0f : g.cy - 0.62f * g.radius - 12.0f;
    return g;
}

bool DialPicture::setMode (FaceMode newMode)
{
    if (newMode == mode)
        return false;

    mode = newMode;
    return true;
}

bool DialPicture::setLevelNeedles (double newNeedle, double newPeak, bool newShowPeak, double spare)
{
    // The flags are compared with the fixed values set below, so coming back from the loudness
    // needles counts as a change even when the numbers match. The spare value is stored and
    // compared although its needle stays hidden.
    if (newNeedle == needle && newPeak == peak && newShowPeak == showPeak && spare == second && ! showSecond && showMain && ! showThird)
        return false;

    needle = newNeedle;
    peak = newPeak;
    showPeak = newShowPeak;
    second = spare;
    showSecond = false;
    showMain = true;
    showThird = false;
    return true;
}

bool DialPicture::setLoudnessNeedles (const LoudnessNeedles& n)
{
    // The peak's value is neither compared nor cleared, only its flag: once hidden, it has no
    // effect on the picture.
    if (n.shortTerm == needle && n.showShortTerm == showMain && n.momentary == second && n.showMomentary == showSecond && n.integrated == third
        && n.showIntegrated == showThird && ! showPeak)
        return false;

    needle = n.shortTerm;
    showMain = n.showShortTerm;
    second = n.momentary;
    showSecond = n.showMomentary;
    third = n.integrated;
    showThird = n.showIntegrated;
    showPeak = false;
    return true;
}

bool DialPicture::setCaptions (const juce::String& left, const juce::String& right)
{
    if (left == captionLeft && right == captionRight)
        return false;

    captionLeft = left;
    captionRight = right;
    return true;
}

// The texts matter only to the strip, but whether the list is empty also selects the full layout's
// geometry and font sizes.
bool DialPicture::setReadouts (const std::vector<DialReadout>& newReadouts)
{
    if (newReadouts == readouts)
        return false;

    readouts = newReadouts;
    return true;
}

void DialPicture::paint (juce::Graphics& g, float width, float height) const
{
    {
        // The static pass leaves its clip in place; restoring here lets the moving pass set its
        // own from the same starting state.
        const juce::Graphics::ScopedSaveState saved (g);
        paintStatic (g, width, height);
    }

    paintMoving (g, width, height);
}

void DialPicture::paintStatic (juce::Graphics& g, float width, float height) const
{
    if (compactLayout)
        paintCompactStatic (g, width, height);
    else
        paintFullStatic (g, width, height);
}

void DialPicture::paintMoving (juce::Graphics& g, float width, float height) const
{
    // Within the plate's rounded outline, as the static part is.
    juce::Path outline;
    // The corner radius has to match the one the static pass gives the background, or the strip
    // would show past the plate's corners or fall short of them.
    outline.addRoundedRectangle (juce::Rectangle<float> (width, height), compactLayout ? compactCorner : fullCorner);
    g.reduceClipRegion (outline);

    if (compactLayout)
        paintCompactMoving (g, width, height);
    else
        paintFullMoving (g, width, height);
}

void DialPicture::paintFaceBackground (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius) const
{
    const auto face = slotColour (colours, Slot::esfera);
    const bool light = isLightPalette (colours);
    const auto top = light ? face.darker (0.05f) : face.darker (0.25f);
    const auto bottom = light ? face : face.brighter (0.35f);

    juce::Path outline;
    outline.addRoundedRectangle (bounds, cornerRadius);
    g.setGradientFill (juce::ColourGradient::vertical (top, 0.0f, bottom, bounds.getHeight()));
    g.fillPath (outline);
    // Still in force after this returns, so the arc, marks and title drawn next are held inside
    // the plate.
    g.reduceClipRegion (outline);
}

void DialPicture::paintNeedles (juce::Graphics& g, float width, juce::Point<float> pivot, float to, float thickness, float faceHeight) const
{
    // Each needle runs from the pivot, which lies on or below the strip, and is cut at the strip's
    // top edge: at any angle and size it meets the strip without a gap, and nothing of it is left
    // under the strip to show through where the strip's own edge is antialiased.
    const juce::Graphics::ScopedSaveState saved (g);
    juce::Path aboveStrip;
    aboveStrip.addRectangle (0.0f, 0.0f, width, juce::jmax (faceHeight, 0.0f));
    g.reduceClipRegion (aboveStrip);

    const auto draw = [&] (double value, Slot colour) {
        const double angle = needleAngle (value);
        g.setColour (slotColour (colours, colour));
        g.drawLine ({ pivot, atAngle (pivot, to, angle) }, thickness);
    };

    // A peak needle level with the main one would only thicken its edge, so it must lead by more
    // than 0.002 of the scale: with the needle at 0.500, a peak at 0.501 is left out and one at
    // 0.510 is drawn.
    if (showPeak && peak > needle + 0.002)
        draw (peak, Slot::destacado);

    if (showSecond)
        draw (second, Slot::destacado);

    if (showThird)
        draw (third, Slot::secundario);

    // Last, so the main needle lies over the others where they cross.
    if (showMain)
        draw (needle, Slot::aguja);
}

void DialPicture::paintFullStatic (juce::Graphics& g, float W, float H) const
{
    const bool hasRows = ! readouts.empty();
    const auto geo = Geometry::full (W, H, hasRows);
    const juce::Point<float> pivot (geo.cx, geo.cy);
    const float R = geo.radius;

    paintFaceBackground (g, { W, H }, fullCorner);

    paintScaleArc (g, pivot, R, R + 4.0f, 5.0f, 1.2f);

    const auto numberFont = hasRows ? uiFont (14.0f) : uiFont ((mode == FaceMode::ppmEbu || mode == FaceMode::ppmDin) ? 10.0f : 11.0f);
    g.setFont (numberFont);

    for (const auto& mark : scaleMarks (mode))
    {
        const double angle = needleAngle (scalePosition (mode, mark.value));
        const bool labelled = mark.label.isNotEmpty();
        g.setColour (slotColour (colours, mark.inRedZone ? Slot::alerta : Slot::acento));
        // Ticks start on the arc and point outwards, towards the numbers; labelled ones are longer
        // and thicker.
        g.drawLine ({ atAngle (pivot, R, angle), atAngle (pivot, R + (labelled ? geo.majorTick : geo.minorTick), angle) },
                    labelled ? (hasRows ? 1.8f : 1.4f) : 1.0f);

        if (labelled)
        {
            const auto at = atAngle (pivot, geo.numberRadius, angle);
            g.drawText (withMinusSigns (mark.label), juce::Rectangle<float> (40.0f, 18.0f).withCentre (at), juce::Justification::centred, false);
        }
    }

    // Range signs: the scales read magnitudes, these say which side is negative (and, on VU, over).
    if (mode == FaceMode::vu || mode == FaceMode::lufs)
    {
        // The VU sign is tied to the position of its -20 mark, which the scale law gives, while
        // LUFS uses the left end itself.
        const double leftEnd = mode == FaceMode::vu ? scalePosition (FaceMode::vu, -20.0) : 0.0; // the "20" mark of VU
        const auto at = atAngle (pivot, geo.numberRadius, needleAngle (leftEnd));
        g.setColour (slotColour (colours, Slot::acento));
        g.drawText (juce::String::charToString (0x2212), juce::Rectangle<float> (at.x - 20.0f, at.y + 2.0f, 16.0f, 16.0f), juce::Justification::centred, false);

        if (mode == FaceMode::vu)
        {
            const auto right = atAngle (pivot, geo.numberRadius, needleAngle (1.0));
            g.setColour (slotColour (colours, Slot::alerta));
            g.drawText ("+", juce::Rectangle<float> (right.x + 4.0f, right.y + 2.0f, 16.0f, 16.0f), juce::Justification::centred, false);
        }
    }

    g.setColour (slotColour (colours, Slot::acento));
    g.setFont (titleFont (hasRows ? 22.0f : 20.0f));
    g.drawText (modeTitle (mode), juce::Rectangle<float> (0.0f, geo.titleTop, W, 26.0f), juce::Justification::centred, false);
}

void DialPicture::paintFullMoving (juce::Graphics& g, float W, float H) const
{
    const bool hasRows = ! readouts.empty();
    const auto geo = Geometry::full (W, H, hasRows);
    // The needles end 12 px past the arc, just beyond the major ticks (9 or 10 px) and short of
    // the centres of the numbers (20 or 22 px).
    paintNeedles (g, W, { geo.cx, geo.cy }, geo.radius + 12.0f, hasRows ? 2.4f : 2.0f, geo.faceHeight);
    paintStrip (g, W, H, geo.faceHeight, geo.stripHeight);
}

void DialPicture::paintStrip (juce::Graphics& g, float W, float H, float faceH, float stripH) const
{
    g.setColour (slotColour (colours, Slot::franja));
    g.fillRect (0.0f, faceH, W, stripH);

    // Captions appear only when there are no readouts. Returning here also keeps the division by
    // the number of columns below from meeting zero.
    if (readouts.empty())
    {
        const juce::Rectangle<float> box (12.0f, faceH, juce::jmax (W - 24.0f, 0.0f), stripH);
        g.setFont (uiFont (11.0f));
        g.setColour (slotColour (colours, Slot::texto));
        g.drawText (captionLeft, box, juce::Justification::centredLeft, false);
        g.setColour (slotColour (colours, Slot::rotulos));
        g.drawText (captionRight, box, juce::Justification::centredRight, false);
        return;
    }

    // Equal columns with 14 px of padding on each side. For three readouts in 300 px, each column
    // is 100 wide with 72 for text, starting at 14, 114 and 214. A 44 px strip leaves 34 px of
    // height: 13 for the label and 21 for the value.
    const float columnWidth = W / static_cast<float> (readouts.size());
    const float inner = juce::jmax (columnWidth - 28.0f, 0.0f);
    const float labelH = juce::jmin (juce::jmax (stripH - 10.0f, 0.0f), 13.0f);
    const float valueH = juce::jmax (stripH - 10.0f, 0.0f) - labelH;
    const float top = faceH + 5.0f;
    const auto valueFont = uiFont (19.0f);

    for (size_t i = 0; i < readouts.size(); ++i)
    {
        const auto& r = readouts[i];
        const float x0 = static_cast<float> (i) * columnWidth + 14.0f;

        if (i > 0 && H - 8.0f > faceH + 8.0f)
        {
            g.setColour (slotColour (colours, Slot::rotulos).withAlpha (static_cast<juce::uint8> (0x59)));
            // Truncated to a whole coordinate, so that a column width with a fraction doesn't
            // smear the 1 px divider over two pixels.
            g.fillRect (std::trunc (static_cast<float> (i) * columnWidth), faceH + 8.0f, 1.0f, H - 8.0f - (faceH + 8.0f));
        }

        g.setColour (slotColour (colours, Slot::rotulos));
        g.setFont (uiFont (10.0f));
        g.drawText (r.label, juce::Rectangle<float> (x0, top, inner, labelH), juce::Justification::centredLeft, false);

        // The unit follows the measured end of the value, so it shifts as the digits change. With
        // 72 px of room and a value 40 wide, it starts 47 px in and has 25 left; a wider value
        // shrinks its box down to zero rather than below.
        const float w = glyphWidth (valueFont, r.value);
        g.setColour (r.valueColour);
        g.setFont (valueFont);
        g.drawText (r.value, juce::Rectangle<float> (x0, top + labelH, juce::jmax (w + 2.0f, 0.0f), valueH), juce::Justification::centredLeft, false);

        g.setColour (slotColour (colours, Slot::rotulos));
        g.setFont (uiFont (11.0f));
        g.drawText (r.unit, juce::Rectangle<float> (x0 + w + 7.0f, top + labelH, juce::jmax (inner - w - 7.0f, 0.0f), valueH), juce::Justification::centredLeft,
                    false);
    }
}

void DialPicture::paintScaleArc (juce::Graphics& g, juce::Point<float> pivot, float radius, float zoneRadius, float zoneWidth, float arcWidth) const
{
    const auto end = static_cast<float> (needleAngle (1.0));

    // A negative start means that the mode has no red zone.
    if (const double red = redZoneStart (mode); red >= 0.0)
    {
        juce::Path zone;
        zone.addCentredArc (pivot.x, pivot.y, zoneRadius, zoneRadius, 0.0f, static_cast<float> (needleAngle (red)), end, true);
        g.setColour (slotColour (colours, Slot::alerta));
        // Butt ends stop the band exactly at its two angles; square or round ones would carry it
        // half its width further.
        g.strokePath (zone, juce::PathStrokeType (zoneWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // Drawn after the zone because the two can overlap: in the compact layout the band begins 0.25
    // k outside the radius, while the arc's stroke reaches 0.45 k.
    juce::Path arc;
    arc.addCentredArc (pivot.x, pivot.y, radius, radius, 0.0f, static_cast<float> (needleAngle (0.0)), end, true);
    g.setColour (slotColour (colours, Slot::acento));
    g.strokePath (arc, juce::PathStrokeType (arcWidth));
}

} // namespace velmora
