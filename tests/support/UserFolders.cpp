/*
 * Gives each test run a throwaway home folder, and gives single tests scoped changes to the
 * environment. The path of the temporary home is kept only in HOME: home() reads the variable at
 * each call, so clear() and the destructor act on whatever HOME names at that moment.
 */
#include "UserFolders.h"

#include <cstdlib>

namespace velmora::test
{

namespace
{
    std::optional<std::string> environment (const char* name)
    {
        if (const char* value = std::getenv (name))
            return std::string (value);

        // Unset is kept apart from set but empty, so that a restore can unset the variable again.
        return std::nullopt;
    }

    void setEnvironment (const std::string& name, const std::optional<std::string>& value)
    {
        if (value)
            setenv (name.c_str(), value->c_str(), 1);
        else
            unsetenv (name.c_str());
    }
}

juce::File uniqueTemporaryFolder (const char* prefix)
{
    // Made and named in one step: test processes started side by side never share one.
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (juce::String (prefix) + "-XXXXXX").getFullPathName().toStdString();
    // mkdtemp writes the final name over the X's in pattern, which must therefore be writable; on
    // failure the result is an empty File.
    return mkdtemp (pattern.data()) != nullptr ? juce::File (juce::String (pattern)) : juce::File();
}

TemporaryUser::TemporaryUser()
{
    previousHome = juce::String (environment ("HOME").value_or (""));
    setenv ("HOME", uniqueTemporaryFolder ("velmora-test-home").getFullPathName().toRawUTF8(), 1);

    for (const char* name : { "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "XDG_DATA_HOME" })
        unsetenv (name);
}

TemporaryUser::~TemporaryUser()
{
    // Must come before HOME is put back, because home() would then name the user's real folder.
    home().deleteRecursively();
    setenv ("HOME", previousHome.toRawUTF8(), 1);
}

juce::File TemporaryUser::home() { return juce::File (juce::String (environment ("HOME").value_or (""))); }

void TemporaryUser::clear()
{
    for (const auto& child :
         home().findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*", juce::File::FollowSymlinks::no))
        child.deleteRecursively();

    // The first pass skips dot files, so they need their own.
    for (const auto& hidden : home().findChildFiles (juce::File::findFilesAndDirectories, false, ".*", juce::File::FollowSymlinks::no))
        hidden.deleteRecursively();
}

ScopedEnvironment::ScopedEnvironment (std::initializer_list<std::pair<const char*, const char*>> values)
{
    for (const auto& [name, value] : values)
    {
        saved.emplace_back (name, environment (name));
        setEnvironment (name, value != nullptr ? std::optional<std::string> (value) : std::nullopt);
    }
}

ScopedEnvironment::~ScopedEnvironment()
{
    // Backwards, so that a name listed twice ends with the value saved first, the one from before
    // the constructor.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it)
        setEnvironment (it->first, it->second);
}

} // namespace velmora::test
