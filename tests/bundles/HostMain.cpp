#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#if JUCE_WINDOWS

// Under Wine, in a prefix made for the run (scripts/windows): no installed copy of Velmora can stand
// in for the module under test.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}

#else

#include "common/VirtualDisplay.h"
#include "support/UserFolders.h"

#include <cstdlib>

int main (int argc, char** argv)
{
    // Hosts search the user's plug-in folders; an installed copy of Velmora there must not stand in
    // for the bundle under test, so the tests run with a home folder of their own.
    const auto home = velmora::test::uniqueTemporaryFolder ("velmora-host-home");
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    const velmora::VirtualDisplay display;

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}

#endif
