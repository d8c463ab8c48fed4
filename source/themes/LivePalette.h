#pragma once

#include "ThemePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace velmora
{

/** The twelve colours everything draws with, by slot. Eight come from the theme's roles (aguja and
    texto both from texto), four are derived from them. */
enum class Slot
{
    fondo = 0,
    panel,
    placa,
    esfera,
    acento,
    aguja,
    alerta,
    destacado,
    franja,
    texto,
    rotulos,
    secundario
};

inline constexpr int slotCount = 12;

using LivePalette = std::array<juce::Colour, slotCount>;

inline juce::Colour slotColour (const LivePalette& palette, Slot slot) noexcept { return palette[static_cast<size_t> (slot)]; }

/** The two fixed themes of twelve slots, numbered as the "theme" preference stores them. */
enum class BaseTheme
{
    blackGlass = 0,
    brushedAluminium = 1
};

/** The colours of a base theme. */
const LivePalette& baseThemeColours (BaseTheme theme) noexcept;

/** "Black glass" / "Cristal negro", "Brushed aluminium" / "Aluminio claro". */
juce::String baseThemeName (BaseTheme theme, bool english);

/** The twelve slots a theme of eight roles gives. */
LivePalette deriveLivePalette (const ThemePalette& theme);

/** Perceived brightness, 0..1: sqrt (0.241 r^2 + 0.691 g^2 + 0.068 b^2). */
float brightnessOf (juce::Colour colour) noexcept;

/** Whether a palette is a light one (brightness of fondo above 0.5). */
bool isLightPalette (const LivePalette& palette) noexcept;

/** "#" and six lower-case hexadecimal digits RRGGBB; alpha is dropped. */
juce::String colourText (juce::Colour colour);

/** The SVG text of the emblem as shipped (background "#140b0d", main colour "#d7b579"). */
juce::String emblemSvg();

} // namespace velmora
