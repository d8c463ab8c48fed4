#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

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

/** A store bound to the file and loaded from it; a missing or unreadable file gives an empty store.
    Destroying it saves pending changes. */
std::unique_ptr<juce::PropertiesFile> openPreferences();

/** One locked write: waits up to 2 s for the inter-process lock (and writes anyway without it),
    opens the store, sets the key, saves if changed and closes. Returns whether the save worked
    (true when nothing needed saving); callers may ignore it. */
bool writePreference (const juce::String& key, const juce::var& value);

} // namespace velmora
