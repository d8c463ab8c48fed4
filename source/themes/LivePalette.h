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

/** The live palette as its twelve slots would be after applying a theme (pure; no state touched). */
LivePalette deriveLivePalette (const ThemePalette& theme);

/** Perceived brightness, 0..1: sqrt (0.241 r^2 + 0.691 g^2 + 0.068 b^2). */
float brightnessOf (juce::Colour colour) noexcept;

/** "#" and six lower-case hexadecimal digits RRGGBB; alpha is dropped. */
juce::String colourText (juce::Colour colour);

//==============================================================================
// Process-wide theme state, one per loaded module, changed on the message thread (the live colours
// are also read by hosts' compact meters on their own threads). Every accessor
// first makes sure the stored theme has been loaded from the preferences.

/** One slot of the live palette. */
juce::Colour liveColour (Slot slot);

/** All twelve slots. */
LivePalette livePalette();

/** Fills all twelve slots from a theme's eight roles (does not touch selection, flag or counter). */
void applyThemePalette (const ThemePalette& theme);

/** Copies a base theme into the live palette. */
void applyBaseTheme (BaseTheme theme);

/** Whether the live palette is a light one (brightness of fondo above 0.5). */
bool isLightTheme();

/** The live palette as a theme of eight roles, named after the selection. */
ThemePalette currentAsThemePalette();

/** Sets the framework colours of a look and feel from the live palette. */
void applyPaletteToLookAndFeel (juce::LookAndFeel& lookAndFeel);

/** The emblem drawing in the live palette's colours; nullptr if it cannot be built. */
std::unique_ptr<juce::Drawable> themedEmblem();

/** The SVG text of the emblem as shipped (background "#140b0d", main colour "#d7b579"). */
juce::String emblemSvg();

/** The base theme flag: -1 while the preferences have not been read, else 0 or 1. */
int baseThemeFlag() noexcept;
void setBaseThemeFlag (int flag) noexcept;

/** The selected family or custom theme: "familia:<key>", a theme file name, or empty for a base theme. */
juce::String themeSelection();
void setThemeSelection (const juce::String& selection);

/** Incremented after every change of the live palette made through a theme choice or the editor. */
int themeChangeCount() noexcept;
void noteThemeChanged() noexcept;

/** Back to the state at module load: Black glass, flag -1, no selection (the counter keeps counting). */
void forgetThemeState();

} // namespace velmora
