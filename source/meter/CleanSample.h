#pragma once

#include <algorithm>
#include <cmath>

namespace velmora
{

/** How every meter of the library reads a sample: one that is not a finite number counts as
    silence, and one past +300 dBFS reads as +300 dBFS (any louder, the true-peak filters' sums and
    the published readings would overflow a float to infinity). */
inline constexpr double loudestSample = 1.0e15;

inline double cleanSample (float sample) noexcept
{
    return std::isfinite (sample) ? std::clamp (static_cast<double> (sample), -loudestSample, loudestSample) : 0.0;
}

} // namespace velmora
