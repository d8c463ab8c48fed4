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
    /** The framework's settings options for this file (name, folder, format); on Windows and macOS
        they give its place. */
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

/** The settings store: the framework's `PropertiesFile`, holding the values of the settings file,
    but read and written by our own code. It is loaded with parseStrictXml rather than the
    framework's reader, which reads past the end of some damaged texts, and crashes on some
    well-formed values that are XML. Its changes are written by saveIfChanged: the whole file,
    through replaceFileContents. The framework's own load and save never touch the file. A missing,
    unreadable or damaged file gives an empty store, and the next save replaces it. A file is
    damaged when its text is not plain XML, or when a "VALUE" holds anything but nothing (the value
    is then in "val") or one element (a value that is itself XML). */
class SettingsStore final : public juce::PropertiesFile
{
public:
    SettingsStore();

    /** Saves pending changes. */
    ~SettingsStore() override;

    /** Writes the file whole if a value changed since the store was loaded or last saved. Returns
        whether the file now holds the store's values (true when nothing needed saving); a failed
        save leaves the previous file as it was. */
    bool saveIfChanged();
};

/** A store bound to the file and loaded from it. The caller owns it; destroying it saves pending
    changes. */
std::unique_ptr<SettingsStore> openPreferences();

/** One locked write: waits up to 2 s for the inter-process lock (and writes anyway without it),
    opens the store, sets the key and, if that changed it, replaces the file whole
    (replaceFileContents: a failed save leaves the previous file as it was). Returns whether the
    save worked (true when nothing needed saving); callers may ignore it. Every change to the
    settings goes through here. */
bool writePreference (const juce::String& key, const juce::var& value);

} // namespace velmora
