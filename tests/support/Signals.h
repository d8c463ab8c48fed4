#pragma once

#include <cmath>
#include <vector>

namespace velmora::test
{

inline constexpr double pi = 3.14159265358979323846;

inline double decibels (double linear) { return 20.0 * std::log10 (linear); }
inline double fromDecibels (double db) { return std::pow (10.0, db / 20.0); }

/** A sine of `seconds` (or `samples`) at a peak amplitude, frequency and starting phase in radians. */
inline std::vector<float> sine (double sampleRate, double frequency, double amplitude, int samples, double phase = 0.0)
{
    std::vector<float> out (static_cast<size_t> (samples));

    for (size_t n = 0; n < out.size(); ++n)
        out[n] = static_cast<float> (amplitude * std::sin (2.0 * pi * frequency * static_cast<double> (n) / sampleRate + phase));

    return out;
}

inline int samplesFor (double sampleRate, double seconds) { return static_cast<int> (std::lround (sampleRate * seconds)); }

/** Appends b to a. */
inline void append (std::vector<float>& a, const std::vector<float>& b) { a.insert (a.end(), b.begin(), b.end()); }

} // namespace velmora::test
