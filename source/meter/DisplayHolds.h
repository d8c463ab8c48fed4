#pragma once

#include "NeedleModel.h"

namespace velmora
{

/** A number held at its highest: a new value takes its place when it is higher, or when the hold
    has run out (with a hold of 0 s every new value does). Times in seconds. */
struct PeakHold
{
    double value = 0.0;
    double expiry = -1.0;

    void offer (double candidate, double now, double holdSeconds) noexcept
    {
        if (now >= expiry || candidate > value)
        {
            value = candidate;
            expiry = now + holdSeconds;
        }
    }
};

/** A ghost needle, as a scale fraction: it sits on the highest point for the hold time after the
    last new high, then sinks with the dynamics of the needle itself towards the needle, never
    below it. */
struct GhostNeedle
{
    double level = 0.0;
    double expiry = -1.0; // seconds
    NeedleState fall;

    /** One display frame: `top` is the highest point since the last frame, `needle` where the
        needle is now, `dt` the frame's length. */
    void follow (double top, double needle, double now, double dt, double holdSeconds) noexcept
    {
        if (top >= level)
        {
            level = top;
            expiry = now + holdSeconds;
            fall = { top, 0.0 };
        }
        else if (now >= expiry)
        {
            const double fallen = stepNeedleInStableSteps (fall, needle, dt);
            level = fallen > needle ? fallen : needle;
        }
    }
};

} // namespace velmora
