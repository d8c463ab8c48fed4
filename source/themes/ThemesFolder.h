#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace velmora
{

/** Creates the themes folder (and any missing parents) and, when it then exists, opens it in the
    desktop's file manager. Neither step reports a failure, and nothing waits for the file manager:
    the message thread never blocks on it. */
void openThemesFolder();

/** Shows a folder in the desktop's file manager and returns without waiting for it, leaving no
    thread or process of this module behind (the host may unload the module at once). On Windows
    through the shell's "open" of the folder (ShellExecuteW); elsewhere by starting xdg-open with the
    folder as its one argument, detached from the host (no shell reads the path, so no character in
    it can change the command). */
void openInFileManager (const juce::File& folder);

/** Replaces what openInFileManager does, for tests (an empty function restores it). */
void setFileManagerForTests (std::function<void (const juce::File&)> opener);

} // namespace velmora
