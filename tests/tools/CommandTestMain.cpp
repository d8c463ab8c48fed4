#include "common/VirtualDisplay.h"
#include "support/UserFolders.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    // The meters these tests start never see the real user's settings or themes.
    velmora::test::TemporaryUser user;

    // Nor another program's display: the framework, drawing a picture of the meter, would try
    // display :0 without one, which a test program running beside may own for a moment.
    const velmora::VirtualDisplay display;

    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
