#pragma once

#include "MeterSnapshot.h"

namespace velmora
{

/** Block results of one display channel, linear units. */
struct ChannelResults
{
    double vu = 0.0;
    double vuMax = 0.0;
    double truePeakMax = 0.0;
    double ppm[ppmBallisticsCount] {};
    double ppmMax[ppmBallisticsCount] {};
};

} // namespace velmora
