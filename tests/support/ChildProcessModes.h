#pragma once

#include <juce_core/juce_core.h>

namespace velmora::test
{

/** What a copy of the test program does when started as "--child=MODE" by a test:
    "write:KEY:COUNT" writes KEY = 1..COUNT to the preferences, one locked write each;
    "theme" loads the stored theme as a freshly loaded module does and prints the selection and
    the background colour; "save:settings|theme:LIMIT:fail|die" saves a large settings value or
    theme file ("Mio.tstema") with files limited to LIMIT bytes, the save failing there or the
    process being killed there, and prints "writing|" then "saved" or "failed"; "display" starts a
    virtual display of its own, prints its server's process id and a newline, then aborts when its
    input says "abort" (it ends normally on anything else). Returns the exit status. */
int runChildMode (const juce::String& mode);

/** Starts this program in a child mode and returns what it printed, or fails the test. */
juce::String runChild (const juce::String& mode, int timeoutMilliseconds = 60000);

/** Starts several children at once and waits for all of them. */
void runChildrenTogether (const juce::StringArray& modes, int timeoutMilliseconds = 60000);

} // namespace velmora::test
