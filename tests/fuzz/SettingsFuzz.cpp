// Any bytes as the settings file. The store opens it (a damaged file reads as fewer keys or none);
// a write then lands, reads back, and keeps every key the store had read.

#include "FuzzSupport.h"

#include "prefs/LanguageChoice.h"
#include "prefs/Preferences.h"
#include "prefs/TipsChoice.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // The settings live in a home folder of the run's own.
    setenv ("HOME", velmora::fuzz::scratchFolder ("velmora-fuzz-settings").getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_CONFIG_HOME");
    velmora::fuzz::startJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using velmora::fuzz::require;

    const auto file = velmora::Preferences::file();
    file.getParentDirectory().createDirectory();
    require (file.replaceWithData (data, size), "cannot write the input");

    // What the plug-in reads at start-up.
    velmora::forgetLanguage();
    velmora::forgetTips();
    juce::ignoreUnused (velmora::isEnglish(), velmora::tipsOn());

    const auto before = velmora::openPreferences()->getAllProperties();
    const juce::String key ("fuzzValue"), value ("valor " + juce::String (size));
    require (velmora::writePreference (key, value), "a write failed");

    const auto store = velmora::openPreferences();
    require (store->getValue (key) == value, "the written value does not read back");

    for (const auto& other : before.getAllKeys())
        if (other != key)
            require (store->getValue (other) == before[other], "a write changed another key");

    return 0;
}
