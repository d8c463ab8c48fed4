/*
 * Supplies the twelve-slot palettes the interface draws with: two fixed base themes, and palettes
 * derived from a theme's eight roles. Derivation copies the roles that have a slot of their own
 * and fills the remaining slots by sharing, blending or borrowing from the base tables. It also
 * holds the brightness test for light themes, colour-to-text conversion and the emblem's source.
 */
#include "LivePalette.h"

#include <BinaryData.h>

namespace velmora
{

namespace
{
    LivePalette fromValues (const juce::uint32 (&values)[slotCount])
    {
        LivePalette palette;

        for (size_t i = 0; i < palette.size(); ++i)
            palette[i] = juce::Colour (values[i]);

        return palette;
    }

    //                          fondo       panel       placa       esfera      acento      aguja       alerta      destacado   franja      texto       rotulos
    //                          secundario
    constexpr juce::uint32 blackGlass[slotCount] = { 0xFF080B10, 0xFF14181E, 0xFF1D232B, 0xFF0D1824, 0xFF7CC8FF, 0xFFF2F4F6,
                                                     0xFFFF5A5A, 0xCCFFB547, 0xFF16191D, 0xFFE8ECF0, 0xFF7F8790, 0xFFC9A3FF };
    constexpr juce::uint32 brushedAluminium[slotCount] = { 0xFFC9C7C1, 0xFFB9B6AE, 0xFFA9A69E, 0xFFF6F5F1, 0xFF202124, 0xFF202124,
                                                           0xFFD23A2F, 0xCC2F6FD6, 0xFFB3B0A8, 0xFF202124, 0xFF55534E, 0xFF7B3FBF };

    juce::Colour& slot (LivePalette& palette, Slot s) { return palette[static_cast<size_t> (s)]; }
}

// Both palettes are built once, at the first call, and live until the module unloads, so the
// returned reference stays valid.
const LivePalette& baseThemeColours (BaseTheme theme) noexcept
{
    static const LivePalette glass = fromValues (blackGlass);
    static const LivePalette aluminium = fromValues (brushedAluminium);
    return theme == BaseTheme::brushedAluminium ? aluminium : glass;
}

juce::String baseThemeName (BaseTheme theme, bool english)
{
    if (theme == BaseTheme::brushedAluminium)
        return english ? "Brushed aluminium" : "Aluminio claro";

    return english ? "Black glass" : "Cristal negro";
}

float brightnessOf (juce::Colour colour) noexcept { return colour.getPerceivedBrightness(); }

// The background alone decides: brushed aluminium's is about 0.78, black glass's about 0.04.
bool isLightPalette (const LivePalette& palette) noexcept { return brightnessOf (slotColour (palette, Slot::fondo)) > 0.5f; }

juce::String colourText (juce::Colour colour)
{
    // Drops the alpha and pads to six digits: 0xFF0B1311 gives "b1311", then "#0b1311". Without
    // the padding it would not be a valid colour.
    return "#" + juce::String::toHexString (static_cast<int> (colour.getARGB() & 0xffffff)).paddedLeft ('0', 6).toLowerCase();
}

LivePalette deriveLivePalette (const ThemePalette& theme)
{
    // The same test as isLightPalette(), so a derived palette is later judged as it was built.
    const bool light = brightnessOf (theme[ColourRole::fondo]) > 0.5f;
    LivePalette p;

    slot (p, Slot::fondo) = theme[ColourRole::fondo];
    slot (p, Slot::panel) = theme[ColourRole::panel];
    slot (p, Slot::placa) = theme[ColourRole::placa];
    slot (p, Slot::acento) = theme[ColourRole::acento];
    // The same alpha as in both base tables, about 80 percent.
    slot (p, Slot::destacado) = theme[ColourRole::destacado].withAlpha (static_cast<juce::uint8> (0xCC));
    // Themes have no needle role, so the needle shares the text colour.
    slot (p, Slot::aguja) = theme[ColourRole::texto];
    slot (p, Slot::texto) = theme[ColourRole::texto];
    slot (p, Slot::rotulos) = theme[ColourRole::rotulos];
    slot (p, Slot::secundario) = theme[ColourRole::secundario];

    // The face is the background lifted towards white on a light theme, tinted by the accent on a dark one.
    slot (p, Slot::esfera) = light ? theme[ColourRole::fondo].interpolatedWith (juce::Colours::white, 0.75f)
                                   : theme[ColourRole::fondo].interpolatedWith (theme[ColourRole::acento], 0.08f);
    // Three tenths of the way from panel to plate: for jade, red 19 and 28 give about 22.
    slot (p, Slot::franja) = theme[ColourRole::panel].interpolatedWith (theme[ColourRole::placa], 0.3f);
    // Index 6 is the alerta column of the tables; no role supplies it, so the base theme of
    // matching brightness does. Reordering the slots would break this.
    slot (p, Slot::alerta) = juce::Colour (light ? brushedAluminium[6] : blackGlass[6]);
    return p;
}

// The drawing's own colours, unthemed; the length is passed, so the data needs no closing zero.
juce::String emblemSvg() { return juce::String::fromUTF8 (BinaryData::emblem_svg, BinaryData::emblem_svgSize); }

} // namespace velmora
