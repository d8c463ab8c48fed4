#pragma once

#include <juce_graphics/juce_graphics.h>

namespace velmora
{

/** The interface font: the platform's default sans-serif in bold, at a height in pixels (clamped to
    0.1 .. 10000). There are no font resources. It lives with the colours, as part of how the
    interface looks, so that every drawing of the interface (faces, controls, the theme editor) can
    use it. */
juce::Font uiFont (float height);

/** The same typeface in its regular style (tooltips, the calibration caption). */
juce::Font plainFont (float height);

/** Width of a text's glyph bounding box in a font, whitespace included. */
float glyphWidth (const juce::Font& font, const juce::String& text);

} // namespace velmora
