#include "Preferences.h"

namespace velmora
{

juce::PropertiesFile::Options Preferences::options()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "Velmora";
    o.filenameSuffix = ".settings";
    o.folderName = "Torresonante";
    o.osxLibrarySubFolder = "Application Support";
    o.commonToAllUsers = false;
    o.ignoreCaseOfKeyNames = false;
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    o.millisecondsBeforeSaving = -1; // saves only when asked, or when closed with changes
    o.processLock = nullptr;
    return o;
}

juce::File Preferences::file()
{
#if JUCE_LINUX || JUCE_BSD
    // The framework would use ~/Torresonante; settings belong in the user's settings folder.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Torresonante").getChildFile ("Velmora.settings");
#else
    return options().getDefaultFile();
#endif
}

std::unique_ptr<juce::PropertiesFile> openPreferences() { return std::make_unique<juce::PropertiesFile> (Preferences::file(), Preferences::options()); }

bool writePreference (const juce::String& key, const juce::var& value)
{
    juce::InterProcessLock lock (Preferences::lockName);
    const bool locked = lock.enter (2000);

    bool saved = false;
    {
        auto store = openPreferences();
        store->setValue (key, value);
        saved = store->saveIfNeeded();
    }

    if (locked)
        lock.exit();

    return saved;
}

} // namespace velmora
