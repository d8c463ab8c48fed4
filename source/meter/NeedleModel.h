#pragma once

#include <cmath>

namespace velmora
{

/** State of the VU needle model: position in linear amplitude units, velocity in units per second. */
struct NeedleState
{
    double position = 0.0;
    double velocity = 0.0;
};

/** The needle's motion: a damped second-order system with omega = 13.512 rad/s and zeta = 0.8127. */
namespace needleMotion
{
    constexpr double omegaSquared = 182.574144; // 13.512^2
    constexpr double twoZetaOmega = 21.9624048; // 2 * 0.8127 * 13.512
    constexpr double restFloor = 1e-15; // below this in position and velocity the needle rests
}

/** Advances the needle towards the target by one semi-implicit Euler step of dt seconds and
    returns the new position. A non-finite target counts as 0. Stable only for dt below about
    0.0704 s; callers with longer steps split them. */
inline double stepNeedle (NeedleState& needle, double target, double dt) noexcept
{
    using namespace needleMotion;
    const double u = std::isfinite (target) ? target : 0.0;

    needle.velocity += dt * (omegaSquared * (u - needle.position) - twoZetaOmega * needle.velocity);
    needle.position += dt * needle.velocity;

    // A needle at rest would otherwise creep through the denormal range for seconds.
    if (std::abs (needle.position) < restFloor && std::abs (needle.velocity) < restFloor)
    {
        needle.position = 0.0;
        needle.velocity = 0.0;
    }

    return needle.position;
}

/** The longest time step for which stepNeedle stays stable, in seconds (about 0.0704). */
double maximumStableNeedleStep() noexcept;

/** How many equal steps a time step of dt seconds is split into so that each stays well inside
    the stable limit: 1 for every step up to 0.7 of it. */
int stableNeedleSteps (double dt) noexcept;

/** stepNeedle over a time step of any length, split into stableNeedleSteps (dt) equal steps. */
double stepNeedleInStableSteps (NeedleState& needle, double target, double dt) noexcept;

} // namespace velmora
