#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace velmora
{

/** Creates the themes folder (and any missing parents) and, when it then exists, opens it in the
    desktop's file manager. Neither step reports a failure, and nothing waits for the file manager:
    the message thread never blocks on it. */
void openThemesFolder();

/** Shows a folder in the desktop's file manager, on a thread of its own. On Windows through the
    shell's "open" of the folder (ShellExecuteW); elsewhere by starting xdg-open with the folder as
    its one argument (no shell reads the path, so no character in it can change the command). */
void openInFileManager (const juce::File& folder);

/** Replaces what openInFileManager does, for tests (an empty function restores it). */
void setFileManagerForTests (std::function<void (const juce::File&)> opener);

} // namespace velmora
