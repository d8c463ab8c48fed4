#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace velmora::cli
{

/** Rounds samples to integers of a number of bits with triangular (TPDF) dither of one step either
    way, which leaves no distortion of the signal in the quantisation noise. The noise comes from a
    fixed seed, so the same input always makes the same copy. The result is left-justified in 32
    bits, as libsndfile takes integers for any integer coding. */
class TpdfQuantiser
{
public:
    explicit TpdfQuantiser (int bits) : steps (std::ldexp (1.0, bits - 1)), shift (32 - bits) {}

    int32_t operator() (double sample) noexcept
    {
        const double dithered = sample * steps + (uniform() - uniform());
        const double rounded = std::clamp (std::floor (dithered + 0.5), -steps, steps - 1.0);
        return static_cast<int32_t> (static_cast<int64_t> (rounded) * (int64_t { 1 } << shift));
    }

private:
    double steps;
    int shift;
    uint64_t state = 0x9E3779B97F4A7C15u;

    /** xorshift64*: uniform in [0, 1). */
    double uniform() noexcept
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<double> ((state * 0x2545F4914F6CDD1Du) >> 11) * 0x1.0p-53;
    }
};

} // namespace velmora::cli
