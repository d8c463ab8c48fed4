#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Windows drawn under Wine: every window the plug-in opens (its editor in the host's window, the
// theme window, the menus) is handed to prepareWindow once it is on the desktop. The themes floor
// is the lowest that opens windows, so all of them reach it.

namespace velmora::wine
{

/** True when the plug-in runs in Wine rather than on Windows itself (Wine's ntdll exports its
    version); false on every other system. */
bool isRunning();

/** Under Wine, once per process: makes the display's wait for its vertical blank wait for a 60 Hz
    display's period when Wine cannot. Elsewhere it does nothing.

    The framework's windows are painted from a thread per display that waits for the vertical
    blank (IDXGIOutput::WaitForVBlank) and, only when the wait succeeds, looks whether it is to end.
    Wine 10 answers every wait at once with "not implemented": the thread never looks, and closing
    the last window on that display waits for it for ever. The stand-in calls Wine's own wait first,
    so a Wine that implements it is used as it is. The stand-in is the one entry of the display
    interface's table that Wine shares between its displays; the module that holds it stays loaded
    from then on, since another plug-in's thread may be inside it at any time. */
void settleVerticalBlankWait();

/** Under Wine, for a window on the desktop: the display's wait settled (above), and the window drawn
    with the framework's software renderer, since Wine has no Direct2D composition and a window
    drawn through Direct2D stays black there, as Windows drew before Direct2D. Elsewhere, and for a
    component with no window yet, it does nothing. */
void prepareWindow (juce::Component& window);

} // namespace velmora::wine
