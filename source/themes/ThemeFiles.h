#pragma once

#include "ThemePalette.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace velmora
{

/** Custom themes: one small XML file per theme ("TSTEMA" root, the eight roles as "#rrggbb"
    attributes) with the extension ".tstema", directly inside the user's themes folder. */
namespace ThemeFiles
{
    inline constexpr const char* extension = ".tstema";
    inline constexpr int maximumNameLength = 60;
    inline constexpr juce::int64 maximumFileSize = 65536;
}

/** Documents/Torresonante/Temas for this user (it need not exist). */
juce::File themesFolder();

/** A name fit for a file: trimmed, without the characters file names may not hold, without dots
    or blanks at the end, at most 60 characters. */
juce::String cleanThemeName (const juce::String& name);

/** "#RRGGBB" or "RRGGBB" (either case, blanks around allowed) as an opaque colour; nothing otherwise. */
std::optional<juce::Colour> parseThemeColour (const juce::String& text);

/** Writes a theme to a file whole (replaceFileContents: a save that fails leaves the previous file as
    it was); true on success. */
bool writeThemeFile (const ThemePalette& theme, const juce::File& file);

/** Reads a theme file: nothing if it is missing, too large, not XML, not a theme, or any colour
    is missing or malformed. */
std::optional<ThemePalette> readThemeFile (const juce::File& file);

/** The theme files of the themes folder, in natural order of their names, ignoring case. */
juce::Array<juce::File> listThemeFiles();

/** The theme a stored selection names: a family theme, or a file inside the themes folder. A text
    that could lead anywhere else (separators, reserved characters, trailing dots or blanks, names
    over 60 characters) gives nothing. */
std::optional<ThemePalette> loadThemeBySelection (const juce::String& selection, bool english);

} // namespace velmora
