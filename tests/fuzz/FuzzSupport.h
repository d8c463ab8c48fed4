#pragma once

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

namespace velmora::fuzz
{

/** Stops the run with a message when a property of the code under test does not hold; libFuzzer
    keeps the input that did it. */
inline void require (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

/** The framework's message manager, as hosts have it, for the whole run (never torn down). */
inline void startJuce()
{
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);
}

/** A new folder of this run for the files a target writes and reads: in memory when /dev/shm is there. */
inline juce::File scratchFolder (const char* prefix)
{
    const juce::File shm ("/dev/shm");
    const auto parent = shm.isDirectory() ? shm : juce::File::getSpecialLocation (juce::File::tempDirectory);
    auto pattern = parent.getChildFile (juce::String (prefix) + "-XXXXXX").getFullPathName().toStdString();
    require (mkdtemp (pattern.data()) != nullptr, "no scratch folder");
    return juce::File (juce::String (pattern));
}

} // namespace velmora::fuzz
