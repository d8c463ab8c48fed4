// The report's needle maxima on transients, where the scales part ways: a PPM of type II (EBU,
// BBC) and one of type I (DIN) read a 10 ms burst 5.7 dB apart, and a VU needle less than either.
// What velmora-meter reports is what the plug-in's own needles reach on the same audio, scale by
// scale and channel by channel.

#include "MeterCommand.h"

#include "meter/MeterEngine.h"

using namespace velmora::test;

namespace
{
constexpr double rate = 48000.0;

/** A 1 kHz tone at a level while `on` says so, silence otherwise. */
std::vector<float> gated (double levelDbfs, double seconds, const std::function<bool (double)>& on)
{
    std::vector<float> x (static_cast<size_t> (samplesFor (rate, seconds)));
    for (size_t n = 0; n < x.size(); ++n)
    {
        const double t = static_cast<double> (n) / rate;
        x[n] = on (t) ? static_cast<float> (fromDecibels (levelDbfs) * std::sin (2.0 * pi * 1000.0 * t)) : 0.0f;
    }
    return x;
}
} // namespace

TEST_F (VelmoraMeterCommand, NeedleMaximaOfTransientsAreWhatThePluginsNeedlesReach)
{
    const auto burst = [] (double t) { return t >= 0.5 && t < 0.51; };
    const auto step = [] (double t) { return t >= 1.0; };
    const auto train = [] (double t) { return t >= 0.3 && t < 1.3 && std::fmod (t - 0.3, 0.2) < 0.05; };
    const auto always = [] (double) { return true; };

    struct Case
    {
        const char* what;
        Channels signal;
        double ppmBurst, dinBurst; // the EBU/BBC and DIN scales' readings of a 10 ms burst at -18 dBFS (both channels); else 0
    };
    const Case cases[] = {
        { "a 10 ms burst at -18 dBFS", { gated (-18.0, 2.0, burst), gated (-18.0, 2.0, burst) }, -4.0, -9.7 },
        { "a step to -18 dBFS", { gated (-18.0, 3.0, step), gated (-18.0, 3.0, step) }, 0.0, 0.0 },
        { "a train of 50 ms tones at -12 dBFS", { gated (-12.0, 2.0, train), gated (-12.0, 2.0, train) }, 0.0, 0.0 },
        { "a burst left, a steady tone right", { gated (-10.0, 2.0, burst), gated (-24.0, 2.0, always) }, 0.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (writeSound (file ("take.wav"), c.signal, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
        const auto readings = json (path ("take.wav"))["files"][0]["channelReadings"];
        ASSERT_EQ (readings.size(), 3);

        // The plug-in's engine on the same samples, its needles' highest points kept.
        velmora::MeterEngine engine;
        engine.prepare (rate);
        double vu[3] {}, ppm[3] {}, din[3] {};
        for (size_t at = 0; at < c.signal[0].size(); at += 256)
        {
            const int count = static_cast<int> (std::min<size_t> (256, c.signal[0].size() - at));
            engine.process (c.signal[0].data() + at, c.signal[1].data() + at, count);
            for (int k = 0; k < 3; ++k)
            {
                const auto& r = engine.getResults (k);
                vu[k] = std::max (vu[k], r.vuMax);
                ppm[k] = std::max (ppm[k], r.ppmMax[velmora::ppmTypeTwo]);
                din[k] = std::max (din[k], r.ppmMax[velmora::ppmTypeOne]);
            }
        }

        const double alignment = fromDecibels (-18.0);
        for (int k = 0; k < 3; ++k)
        {
            SCOPED_TRACE (readings[k]["channel"].toString());
            EXPECT_NEAR (number (readings[k], "maximumVu"), 20.0 * std::log10 (vu[k] / (2.0 / pi * alignment)), 0.0015);
            EXPECT_NEAR (number (readings[k], "maximumPpmEbuBbcDb"), 20.0 * std::log10 (ppm[k] / alignment), 0.0015);
            EXPECT_NEAR (number (readings[k], "maximumPpmDin"), 20.0 * std::log10 (din[k] / alignment) - 9.0, 0.0015);

            // The scales' figures for a 10 ms burst (the engine's own tests of ballistics hold them).
            if (c.ppmBurst != 0.0)
            {
                EXPECT_NEAR (number (readings[k], "maximumPpmEbuBbcDb"), c.ppmBurst, 0.15);
                EXPECT_NEAR (number (readings[k], "maximumPpmDin"), c.dinBurst, 0.15);
            }
        }
    }
}
