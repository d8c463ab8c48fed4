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

/** The file of a plain file name (isPlainFileName) directly inside the themes folder, whatever the
    name begins with: the framework reads a path that begins with "~" as one from a home folder,
    so the folder's child is built here, never by the framework's relative paths. */
juce::File themeFileNamed (const juce::String& fileName);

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

/** Whether a text is the name of a file directly inside a folder, and names nothing else: not
    empty, not "." or "..", no path separator (either slash, and on Windows the colon of a drive or
    a stream) and no control character; on Windows also none of the characters and endings its file
    names cannot hold, which the system would otherwise take for another name. */
bool isPlainFileName (const juce::String& name);

/** The theme files of the themes folder, in natural order of their names, ignoring case: regular
    files only, and only those a selection can name again (isPlainFileName), so that every theme
    the menu offers comes back at the next start. */
juce::Array<juce::File> listThemeFiles();

/** The theme a stored selection names: a family theme, or a file directly inside the themes
    folder. A text that is no plain file name (isPlainFileName) gives nothing. */
std::optional<ThemePalette> loadThemeBySelection (const juce::String& selection, bool english);

} // namespace velmora
