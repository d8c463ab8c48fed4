#pragma once

#include <cstdint>
#include <random>

namespace velmora::soak
{

/** A host's programme, in sections of a few hundred milliseconds to half a minute: silence, tones,
    noise, a chord with movement, bursts, sweeps, and what careless sources send (DC, a full-scale
    square, clipping far over full scale, denormals, NaN and infinities, the largest floats). */
class Programme
{
public:
    Programme (double sampleRate, std::uint32_t seed);

    /** The next `count` samples of both channels. */
    void render (float* left, float* right, int count);

private:
    enum Kind
    {
        silence,
        tone,
        noise,
        chord,
        bursts,
        sweep,
        hostile,
        kindCount
    };

    double rate;
    std::mt19937 random;
    std::uniform_real_distribution<double> uniform { 0.0, 1.0 };
    std::normal_distribution<double> gaussian { 0.0, 1.0 };
    Kind kind = silence;
    std::int64_t remaining = 0, position = 0;
    double level = 0.0, width = 0.0, phase[3] {}, step[3] {}, sweepGrowth = 1.0, burstPeriod = 1.0;
    int hostileShape = 0;

    double between (double low, double high);
    void startSection();
    void next (double& l, double& r);
};

} // namespace velmora::soak
