#pragma once

namespace velmora
{

/** State of the VU needle model: position in linear amplitude units, velocity in units per second. */
struct NeedleState
{
    double position = 0.0;
    double velocity = 0.0;
};

/** Advances a damped second-order needle (omega = 13.512 rad/s, zeta = 0.8127) towards the target
    by one semi-implicit Euler step of dt seconds and returns the new position. A non-finite target
    counts as 0. Stable only for dt below about 0.0704 s; callers with longer steps split them. */
double stepNeedle (NeedleState& needle, double target, double dt) noexcept;

/** The longest time step for which stepNeedle stays stable, in seconds. */
double maximumStableNeedleStep() noexcept;

} // namespace velmora
