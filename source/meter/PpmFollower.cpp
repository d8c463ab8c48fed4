/*
 * Turns attack time and fall rate into per-sample factors, so the ballistics keep their timing at
 * different sample rates.
 */
#include "PpmFollower.h"

#include <cmath>

namespace velmora
{

void PpmFollower::prepare (const Ballistics& ballistics, double sampleRate) noexcept
{
    state = 0.0;
    attack = 1.0 - std::exp (-1.0 / (ballistics.attackSeconds * sampleRate));
    release = std::pow (10.0, -(ballistics.fallDecibelsPerSecond / 20.0) / sampleRate);
    scale = ballistics.outputScale;
}

} // namespace velmora
