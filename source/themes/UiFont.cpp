/*
 * Builds the bold and the regular interface font through one helper, so both share the same height
 * clamp and the same choice of constructor for the JUCE major version, and measures a line of text
 * by laying out its glyphs.
 */
#include "UiFont.h"

namespace velmora
{

namespace
{
    juce::Font sansSerif (float height, bool bold)
    {
        const float h = juce::jlimit (0.1f, 10000.0f, height);

#if JUCE_MAJOR_VERSION >= 8
        return juce::Font (juce::FontOptions().withHeight (h).withStyle (bold ? "Bold" : "Regular"));
#else
        return juce::Font (juce::Font::getDefaultSansSerifFontName(), h, bold ? juce::Font::bold : juce::Font::plain);
#endif
    }
}

juce::Font uiFont (float height) { return sansSerif (height, true); }

juce::Font plainFont (float height) { return sansSerif (height, false); }

float glyphWidth (const juce::Font& font, const juce::String& text)
{
    if (text.isEmpty())
        return 0.0f;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // The count of -1 takes the glyphs through to the last one.
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

} // namespace velmora
