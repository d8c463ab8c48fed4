#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <optional>

namespace velmora
{

/** The per-user settings file every instance shares ("Velmora.settings" in a "Torresonante" folder,
    the framework's XML properties format). Keys: "lang", "tips", "theme", "temaPropio"; files may
    hold keys of other features, which every write keeps. Nothing keeps the file open: each read or
    write opens it, works and closes it again. */
namespace Preferences
{
    /** The options the store is opened with. */
    juce::PropertiesFile::Options options();

    /** Where the file lives for this user: on Windows %APPDATA%\Torresonante\Velmora.settings, on
        macOS ~/Library/Application Support/Torresonante/Velmora.settings, on Linux the user's
        settings folder (~/.config) then Torresonante/Velmora.settings. */
    juce::File file();

    /** Name of the inter-process lock that orders writes between processes. */
    inline constexpr const char* lockName = "Torresonante_Velmora";
}

/** Replaces a file's contents so that the file never holds anything but all of its old bytes or all
    of the new ones. The new bytes go to a hidden temporary file in the same folder, which must hold
    every one of them and be flushed to the disk before it is renamed over the file; a full disk, a
    write that fails or stops short, or a process killed half-way leaves the previous file as it was
    (at worst with a hidden ".partial" file beside it, which nothing reads). Creates the folder when
    needed. Returns whether the file now holds the new contents. */
bool replaceFileContents (const juce::File& target, const juce::MemoryBlock& contents);

/** Whether a file is one of the temporary files replaceFileContents writes. */
bool isPartialSave (const juce::File& file);

/** Whether the framework's XML reader can take this text whole. It reads past the end of text that
    is not valid UTF-8, and never returns from a processing instruction ("<?...?>") inside an
    element: a damaged settings, theme or state file with either must be refused before it gets
    there. The text is `size` bytes of UTF-8 (up to a zero byte, if any). */
bool isParsableXmlText (const char* text, int size);

/** The text of a small XML file, or nothing when it is missing, larger than `maximumBytes`, not
    text the framework's reader can take (isParsableXmlText), or not XML at all: its first mark,
    after a byte-order mark and white space, must open an element, a declaration or a comment. (The
    framework's settings store would otherwise read a file that starts "PROP" or "CPRP" in its binary
    forms, unpacking the second, from whatever bytes follow.) */
std::optional<juce::String> readXmlText (const juce::File& file, juce::int64 maximumBytes);

/** A store bound to the file and loaded from it; a missing, unreadable or damaged file (one that is
    not isParsableXmlText) gives an empty store. Destroying it saves pending changes. */
std::unique_ptr<juce::PropertiesFile> openPreferences();

/** One locked write: waits up to 2 s for the inter-process lock (and writes anyway without it),
    opens the store, sets the key and, if that changed it, replaces the file whole
    (replaceFileContents: a failed save leaves the previous file as it was). Returns whether the
    save worked (true when nothing needed saving); callers may ignore it. Every change to the
    settings goes through here. */
bool writePreference (const juce::String& key, const juce::var& value);

} // namespace velmora
