#include "ChildProcessModes.h"
#include "UserFolders.h"
#include "common/VirtualDisplay.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    // A copy of this program started by a test to act as another process of the same user.
    if (argc >= 2 && juce::String (argv[1]).startsWith ("--child="))
    {
        juce::ScopedJuceInitialiser_GUI juce;
        return velmora::test::runChildMode (juce::String (argv[1]).fromFirstOccurrenceOf ("=", false, false));
    }

    // Tests never touch the real user's settings, documents or themes.
    velmora::test::TemporaryUser user;

    // The framework's windowing needs a display; without one it would try display :0.
    const velmora::VirtualDisplay display;

    int result = 0;
    {
        // The processor's parameter tree and the editors need JUCE's message manager.
        juce::ScopedJuceInitialiser_GUI juce;
        testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    return result;
}
