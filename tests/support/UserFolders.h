#pragma once

#include <juce_core/juce_core.h>

namespace velmora::test
{

/** A new, empty folder in the temporary folder whose name starts with the prefix; no other process
    gets the same. */
juce::File uniqueTemporaryFolder (const char* prefix);

/** Points HOME at a fresh temporary folder for the life of the object (and clears the XDG
    variables), so that settings, documents and themes go there; removes it afterwards. */
class TemporaryUser
{
public:
    TemporaryUser();
    ~TemporaryUser();

    static juce::File home();

    /** Empties the home folder between tests. */
    static void clear();

private:
    juce::String previousHome;
};

/** Sets or unsets environment variables for one scope and puts them back afterwards. */
class ScopedEnvironment
{
public:
    ScopedEnvironment (std::initializer_list<std::pair<const char*, const char*>> values); // nullptr value: unset
    ~ScopedEnvironment();

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

} // namespace velmora::test
