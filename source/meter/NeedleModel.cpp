#include "NeedleModel.h"

#include <cmath>

namespace velmora
{

namespace
{
    constexpr double omegaSquared = 182.574144;    // 13.512^2
    constexpr double twoZetaOmega = 21.9624048;    // 2 * 0.8127 * 13.512
    constexpr double denormalFloor = 1e-15;
}

double stepNeedle (NeedleState& needle, double target, double dt) noexcept
{
    const double u = std::isfinite (target) ? target : 0.0;

    needle.velocity += dt * (omegaSquared * (u - needle.position) - twoZetaOmega * needle.velocity);
    needle.position += dt * needle.velocity;

    // A needle at rest would otherwise decay through the denormal range for seconds.
    if (std::abs (needle.position) < denormalFloor && std::abs (needle.velocity) < denormalFloor)
    {
        needle.position = 0.0;
        needle.velocity = 0.0;
    }

    return needle.position;
}

double maximumStableNeedleStep() noexcept
{
    return (-twoZetaOmega + std::sqrt (twoZetaOmega * twoZetaOmega + 4.0 * omegaSquared)) / omegaSquared;
}

} // namespace velmora
