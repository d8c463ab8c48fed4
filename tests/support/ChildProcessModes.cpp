#include "ChildProcessModes.h"

#include "prefs/Preferences.h"
#include "themes/LivePalette.h"

#include <gtest/gtest.h>

#include <iostream>

namespace velmora::test
{

int runChildMode (const juce::String& mode)
{
    if (mode.startsWith ("write:"))
    {
        const auto parts = juce::StringArray::fromTokens (mode, ":", "");
        const int count = parts[2].getIntValue();

        for (int i = 1; i <= count; ++i)
            writePreference (parts[1], i);

        return 0;
    }

    if (mode == "theme")
    {
        const auto background = colourText (liveColour (Slot::fondo)); // runs the start-up load
        std::cout << themeSelection() << "|" << background << std::flush;
        return 0;
    }

    return 3;
}

namespace
{
    juce::StringArray commandFor (const juce::String& mode)
    {
        return { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(), "--child=" + mode };
    }
}

juce::String runChild (const juce::String& mode, int timeoutMilliseconds)
{
    juce::ChildProcess child;

    if (! child.start (commandFor (mode), juce::ChildProcess::wantStdOut))
    {
        ADD_FAILURE() << "could not start a child process";
        return {};
    }

    const auto output = child.readAllProcessOutput();
    EXPECT_TRUE (child.waitForProcessToFinish (timeoutMilliseconds));
    EXPECT_EQ (child.getExitCode(), 0u) << mode;
    return output;
}

void runChildrenTogether (const juce::StringArray& modes, int timeoutMilliseconds)
{
    juce::OwnedArray<juce::ChildProcess> children;

    for (const auto& mode : modes)
        ASSERT_TRUE (children.add (new juce::ChildProcess())->start (commandFor (mode), 0));

    for (auto* child : children)
    {
        EXPECT_TRUE (child->waitForProcessToFinish (timeoutMilliseconds));
        EXPECT_EQ (child->getExitCode(), 0u);
    }
}

} // namespace velmora::test
