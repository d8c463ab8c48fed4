#pragma once

namespace velmora::test
{

/** A bare virtual X server (xvfb-run) has none of the atoms a window manager registers, and the
    framework's windows then make requests naming atom 0, which end the process. Registering the
    atoms a desktop always has makes windows behave as they do on a real desktop. Call before the
    first window opens; does nothing without a display. */
void prepareVirtualDisplay();

} // namespace velmora::test
