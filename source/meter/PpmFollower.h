#pragma once

namespace velmora
{

/** Quasi-peak follower of a programme meter: exponential attack towards a higher input, constant
    logarithmic fall otherwise. Output is linear and reads A for a steady sine of peak A. */
struct PpmFollower
{
    double state = 0.0;
    double attack = 0.0; // fraction of the distance to a higher input covered per sample
    double release = 1.0; // factor per sample while falling
    double scale = 1.0; // output gain that makes a steady sine read its peak

    /** A falling state below this drops to 0 (it would otherwise creep through the denormals). */
    static constexpr double silenceFloor = 1e-10;

    /** Ballistics of one follower type. */
    struct Ballistics
    {
        double attackSeconds;
        double fallDecibelsPerSecond;
        double outputScale;
    };

    /** DIN (type I): 1.4 ms attack, 20 dB in 1.5 s. */
    static constexpr Ballistics typeOne { 0.0014, 40.0 / 3.0, 1.0212 };
    /** EBU and BBC (type II): 5.2 ms attack, 24 dB in 2.8 s. */
    static constexpr Ballistics typeTwo { 0.0052, 60.0 / 7.0, 1.0372 };

    /** Sets the coefficients for a sample rate and clears the state. */
    void prepare (const Ballistics& ballistics, double sampleRate) noexcept;

    /** Advances by one sample of rectified input and returns the output. */
    double process (double input) noexcept
    {
        // Written as selections rather than branches: on programme material the rise-or-fall
        // decision is unpredictable, and a mispredicted branch costs more than both sums.
        const double rising = state + attack * (input - state);
        const double falling = state * release;
        const double fallen = falling < silenceFloor ? 0.0 : falling;
        state = input > state ? rising : fallen;
        return state * scale;
    }
};

} // namespace velmora
