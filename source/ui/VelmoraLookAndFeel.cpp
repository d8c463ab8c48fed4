/*
 * Draws text buttons, rotary knobs and tooltips through JUCE's look-and-feel hooks. For a button,
 * two static functions turn its state into a plate colour and a text colour, and the drawing hooks
 * then only fill and write with them. A knob is painted in one pass from back to front: track,
 * value arc, disc, pointer. A tooltip takes two separate calls, one for the window's bounds and
 * one for its painting, which agree because both lay the text out with the same helper and use the
 * same margins.
 */
#include "VelmoraLookAndFeel.h"
#include "themes/UiFont.h"
#include "themes/CurrentTheme.h"
#include "themes/WineDisplay.h"

namespace velmora
{

namespace
{
    constexpr float tooltipWrapWidth = 320.0f;

    // Measuring and painting both go through here, so the line breaks the window was sized for are
    // the ones drawn. A change of font or wrap width belongs here, never in one caller alone.
    juce::TextLayout tooltipLayout (const juce::String& text)
    {
        juce::AttributedString s;
        s.setJustification (juce::Justification::centredLeft);
        s.setWordWrap (juce::AttributedString::byWord);
        s.append (text, plainFont (13.0f), liveColour (Slot::texto));

        juce::TextLayout layout;
        layout.createLayout (s, tooltipWrapWidth);
        // The layout's size is now that of its lines, not the wrap width, so a short tip gets a
        // narrow window.
        layout.recalculateSize();
        return layout;
    }

    // Angles run clockwise from straight up, as in addCentredArc, so the pointer lines up with the
    // end of the value arc. The cosine is subtracted because y grows downwards: angle 0 gives the
    // point right above the centre.
    juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
    {
        return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
    }
}

VelmoraLookAndFeel::VelmoraLookAndFeel() : juce::LookAndFeel_V4 (juce::LookAndFeel_V4::getDarkColourScheme()) { applyPaletteToLookAndFeel (*this); }

// The order of the tests sets the priority: disabled, then pressed, then hover. A lit plate
// darkens when pressed but does not react to hover.
juce::Colour VelmoraLookAndFeel::buttonPlateColour (const juce::Button& button, bool highlighted, bool down)
{
    const bool lit = button.getToggleState();
    const auto base = lit ? liveColour (Slot::texto) : liveColour (Slot::placa);

    if (! button.isEnabled())
        return base.withAlpha (lit ? 0.55f : 0.4f);

    if (down)
        return base.darker (0.15f);

    if (highlighted && ! lit)
        return base.brighter (0.15f);

    return base;
}

// The lit test comes first, so a button that is both lit and disabled keeps its dark text at full
// strength; only its plate fades.
juce::Colour VelmoraLookAndFeel::buttonTextColour (const juce::TextButton& button)
{
    if (button.getToggleState())
        return liveColour (Slot::fondo); // dark text on a lit plate

    // 0x99 is 153 of 255, an alpha of 0.6. The cast picks the 8-bit overload of withAlpha; a plain
    // int would be ambiguous with the float one.
    if (! button.isEnabled())
        return liveColour (Slot::rotulos).withAlpha (static_cast<juce::uint8> (0x99));

    return button.findColour (juce::TextButton::textColourOffId);
}

void VelmoraLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    g.setColour (buttonPlateColour (button, highlighted, down));
    // The plate is inset by one pixel on each side, so an 80 x 24 button gets 78 x 22; the limits
    // at 0 keep a tiny button from giving a negative size.
    g.fillRoundedRectangle (1.0f, 1.0f, static_cast<float> (juce::jmax (button.getWidth() - 2, 0)), static_cast<float> (juce::jmax (button.getHeight() - 2, 0)),
                            2.0f);
}

juce::Font VelmoraLookAndFeel::getTextButtonFont (juce::TextButton&, int) { return uiFont (11.0f); }

void VelmoraLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (buttonTextColour (button));
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}

void VelmoraLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position, float startAngle, float endAngle,
                                           juce::Slider& slider)
{
    const bool enabled = slider.isEnabled();
    const bool hover = enabled && (slider.isMouseOverOrDragging());
    const float u = enabled ? 1.0f : 0.3f;

    // The arcs are stroked centred on radius r, so up to 2.25 pixels of stroke lie outside it; the
    // margin of 6 holds them. A 60 x 60 area gives r = 24, a stroke of 2.64 and a knob radius k of
    // 16.56.
    const auto area = juce::Rectangle<int> (x, y, width, height).reduced (6).toFloat();
    const float r = 0.5f * juce::jmin (area.getWidth(), area.getHeight());
    const auto centre = area.getCentre();
    const float thickness = juce::jlimit (2.5f, 4.5f, 0.11f * r);
    const float valueAngle = startAngle + position * (endAngle - startAngle);
    const juce::PathStrokeType stroke (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, r, r, 0.0f, startAngle, endAngle, true);
    g.setColour (liveColour (Slot::placa).brighter (0.08f).withMultipliedAlpha (u));
    g.strokePath (track, stroke);

    // At the minimum the arc would be little more than its rounded caps, a dot on the track, so it
    // is left out.
    if (std::abs (valueAngle - startAngle) > 0.01f)
    {
        juce::Path value;
        value.addCentredArc (centre.x, centre.y, r, r, 0.0f, startAngle, valueAngle, true);
        const auto accent = liveColour (Slot::acento);
        g.setColour ((hover ? accent.brighter (0.15f) : accent).withMultipliedAlpha (u));
        g.strokePath (value, stroke);
    }

    const float k = 0.69f * r;
    const auto knob = juce::Rectangle<float> (2.0f * k, 2.0f * k).withCentre (centre);
    const auto plate = liveColour (Slot::placa);
    g.setColour ((hover ? plate.brighter (0.12f) : plate).withMultipliedAlpha (u));
    g.fillEllipse (knob);
    g.setColour (juce::Colours::black.withAlpha (0.45f * u));
    g.drawEllipse (knob, 1.0f);
    const float inner = juce::jmax (2.0f * k - 3.0f, 0.0f);
    g.setColour (juce::Colours::white.withAlpha (0.06f * u));
    g.drawEllipse (juce::Rectangle<float> (inner, inner).withCentre (centre), 1.0f);

    g.setColour (liveColour (Slot::texto).withMultipliedAlpha (u));
    g.drawLine ({ onCircle (centre, 0.25f * k, valueAngle), onCircle (centre, 0.92f * k, valueAngle) }, juce::jlimit (2.0f, 3.2f, 0.08f * r));
}

juce::Rectangle<int> VelmoraLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPosition, juce::Rectangle<int> parentArea)
{
    const auto layout = tooltipLayout (tipText);
    // The 20 and 14 are twice the margins of 10 and 7 that drawTooltip leaves around the text;
    // change them together.
    const int w = static_cast<int> (std::ceil (layout.getWidth())) + 20;
    const int h = static_cast<int> (std::ceil (layout.getHeight())) + 14;

    // The tip opens towards the middle of the area. With an area from 0 to 1000, a pointer at 900
    // and a width of 200, x is 900 - 200 - 12 = 688; the final constraint moves in whatever still
    // sticks out.
    const int x = screenPosition.x > parentArea.getCentreX() ? screenPosition.x - w - 12 : screenPosition.x + 24;
    const int y = screenPosition.y > parentArea.getCentreY() ? screenPosition.y - h - 6 : screenPosition.y + 6;
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void VelmoraLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto w = static_cast<float> (width), h = static_cast<float> (height);
    g.setColour (liveColour (Slot::placa).brighter (0.08f));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);
    g.setColour (liveColour (Slot::rotulos));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 3.0f, 1.0f);

    tooltipLayout (text).draw (g, { 10.0f, 7.0f, juce::jmax (w - 20.0f, 0.0f), juce::jmax (h - 14.0f, 0.0f) });
}

void VelmoraLookAndFeel::preparePopupMenuWindow (juce::Component& menuWindow) { wine::prepareWindow (menuWindow); }

} // namespace velmora
