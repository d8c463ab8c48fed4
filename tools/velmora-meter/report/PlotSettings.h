#pragma once

#include "Targets.h"

#include <optional>

namespace velmora::cli
{

/** What a picture of the programme shows besides the programme itself. */
struct PlotSettings
{
    std::optional<Target> target;
    double ceilingDbtp = -1.0;
    double scale = 1.0; // of the 1600 x 600 picture
};

} // namespace velmora::cli
