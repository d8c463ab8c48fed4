#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

// Where the scale's arc lies: 50 degrees either side of upright, about the needles' pivot.

namespace velmora::arcGeometry
{

inline const float sin50 = std::sin (50.0f * juce::MathConstants<float>::pi / 180.0f);
inline const float cos50 = std::cos (50.0f * juce::MathConstants<float>::pi / 180.0f);

/** The point at a radius from the pivot, at a needle angle (radians from upright, clockwise). */
inline juce::Point<float> atAngle (juce::Point<float> centre, float radius, double angle)
{
    const auto a = static_cast<float> (angle);
    return { centre.x + radius * std::sin (a), centre.y - radius * std::cos (a) };
}

} // namespace velmora::arcGeometry
