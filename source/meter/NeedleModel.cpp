#include "NeedleModel.h"

#include <algorithm>

namespace velmora
{

double maximumStableNeedleStep() noexcept
{
    using namespace needleMotion;
    return (-twoZetaOmega + std::sqrt (twoZetaOmega * twoZetaOmega + 4.0 * omegaSquared)) / omegaSquared;
}

int stableNeedleSteps (double dt) noexcept
{
    // A margin below the limit: near it the needle rings for a long time before it settles.
    const double longestStep = 0.7 * maximumStableNeedleStep();
    return dt > longestStep ? static_cast<int> (std::min (std::ceil (dt / longestStep), 1.0e6)) : 1;
}

double stepNeedleInStableSteps (NeedleState& needle, double target, double dt) noexcept
{
    const int steps = stableNeedleSteps (dt);
    double position = needle.position;

    for (int i = 0; i < steps; ++i)
        position = stepNeedle (needle, target, dt / steps);

    return position;
}

} // namespace velmora
