// VU needle and PPM followers against the physics of the meters they model.

#include "meter/MeterEngine.h"
#include "meter/NeedleModel.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velmora;
using namespace velmora::test;

namespace
{
/** Runs a mono-fed stereo engine over a signal in host-sized blocks; returns the maxima seen by
    reader slot 0 and leaves the engine at the end. */
struct Run
{
    double vuMax = 0.0, ppmMax[2] {};
};

// Needs a prepared engine. Both inputs get the same signal, so the left channel speaks for both.
// Publishing after each block lets the snapshot gather the peaks of the whole run, not just those
// of its last block.
Run runEngine (MeterEngine& engine, MeterSnapshot& snapshot, const std::vector<float>& signal, int block = 480)
{
    for (size_t start = 0; start < signal.size(); start += static_cast<size_t> (block))
    {
        // The last block takes what is left: 144077 samples in blocks of 480 end with one of 77.
        const int n = static_cast<int> (std::min<size_t> (static_cast<size_t> (block), signal.size() - start));
        engine.process (signal.data() + start, signal.data() + start, n);
        engine.publish (snapshot);
    }

    auto& left = snapshot.channels[0];
    return { takePeak (left.vuPeak[0]), { takePeak (left.ppmPeak[0][0]), takePeak (left.ppmPeak[0][1]) } };
}
}

TEST (Ballistics, SteadySineSettlesOnTheCalibratedReadings)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (double amplitude : { 1.0, 0.125 })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, amplitude " << amplitude);
            MeterEngine engine;
            MeterSnapshot snapshot;
            engine.prepare (rate);
            // 3 s and 77 samples, so the reading is taken at an arbitrary phase of the tone.
            runEngine (engine, snapshot, sine (rate, 1000.0, amplitude, samplesFor (rate, 3.0) + 77));

            const auto& r = engine.getResults (0);
            // Dividing by the amplitude makes the tolerance relative: at 0.125 the reading may
            // miss by 0.000125.
            EXPECT_NEAR (r.ppm[ppmTypeOne] / amplitude, 1.0, 0.001);
            EXPECT_NEAR (r.ppm[ppmTypeTwo] / amplitude, 1.0, 0.001);
            // The VU reading is the mean of the rectified sine, 2A / pi: about 0.637 at full
            // amplitude, where both PPM types read 1.
            EXPECT_NEAR (r.vu / (2.0 * amplitude / pi), 1.0, 0.002);
        }
    }
}

TEST (Ballistics, VuNeedleStepReachesNinetyNinePercentInThreeHundredMillisecondsAndOvershootsSlightly)
{
    const double dt = 1.0 / 48000.0;
    NeedleState needle;
    double reached99 = -1.0, peak = 0.0;

    for (int n = 1; n <= 48000 * 3; ++n)
    {
        const double position = stepNeedle (needle, 1.0, dt);
        peak = std::max (peak, position);

        // Only the first crossing counts. n starts at 1, so n * dt is the time elapsed after that
        // step: 14400 steps make 0.300 s.
        if (reached99 < 0.0 && position >= 0.99)
            reached99 = n * dt;
    }

    EXPECT_NEAR (reached99, 0.300, 0.010);
    EXPECT_NEAR (peak, 1.0125, 0.001);
    EXPECT_NEAR (needle.position, 1.0, 1e-4);
}

TEST (Ballistics, NeedleTreatsNonFiniteTargetAsZeroAndComesToRest)
{
    NeedleState needle { 0.5, 0.0 };

    for (int n = 0; n < 48000 * 20; ++n)
        stepNeedle (needle, std::numeric_limits<double>::quiet_NaN(), 1.0 / 48000.0);

    // Exact equality asks for more than a decay towards zero: the needle must land on it. A NaN
    // that had entered the state would fail here too, as it equals nothing.
    EXPECT_EQ (needle.position, 0.0);
    EXPECT_EQ (needle.velocity, 0.0);
    EXPECT_NEAR (maximumStableNeedleStep(), 0.0704, 0.0005);
}

TEST (Ballistics, ToneBurstsReadBelowTheSteadyToneAsTheBallisticsDefine)
{
    // 5 kHz bursts at 48 kHz, relative to the steady reading of the same tone.
    struct Case
    {
        double burstSeconds;
        int ballistics;
        double expectedDb;
    };
    const Case cases[] = {
        { 0.010, ppmTypeOne, -0.8 },
        { 0.005, ppmTypeOne, -2.1 },
        { 0.010, ppmTypeTwo, -4.0 },
        { 0.005, ppmTypeTwo, -7.4 },
    };

    const double rate = 48000.0;

    MeterEngine steadyEngine;
    MeterSnapshot steadySnapshot;
    steadyEngine.prepare (rate);
    // The reference is a maximum over its run, as the bursts' readings are, so the ratio compares
    // like with like.
    const auto steady = runEngine (steadyEngine, steadySnapshot, sine (rate, 5000.0, 0.5, samplesFor (rate, 2.0)));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.burstSeconds * 1000.0 << " ms, type " << (c.ballistics + 1));
        MeterEngine engine;
        MeterSnapshot snapshot;
        engine.prepare (rate);

        auto signal = sine (rate, 5000.0, 0.5, samplesFor (rate, c.burstSeconds));
        // With a second of silence behind the burst, the run covers the fall as well, and the
        // maximum is that of the whole response.
        signal.resize (signal.size() + static_cast<size_t> (rate), 0.0f);
        const auto burst = runEngine (engine, snapshot, signal);

        EXPECT_NEAR (decibels (burst.ppmMax[c.ballistics] / steady.ppmMax[c.ballistics]), c.expectedDb, 0.2);
    }
}

TEST (Ballistics, PpmFallsAtItsRateAndThenSnapsToZero)
{
    struct Case
    {
        int ballistics;
        double fallDb;
        double fallSeconds;
    };
    const Case cases[] = { { ppmTypeOne, 20.0, 1.5 }, { ppmTypeTwo, 24.0, 2.8 } };
    const double rate = 48000.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ballistics);
        MeterEngine engine;
        engine.prepare (rate);

        const auto tone = sine (rate, 1000.0, 1.0, samplesFor (rate, 1.0));
        // One block of a whole second; nothing is published, because this test reads the engine's
        // current results directly.
        engine.process (tone.data(), tone.data(), static_cast<int> (tone.size()));

        // Let the follower pass the last peak, then time the fall sample by sample.
        const float silence = 0.0f;
        engine.process (&silence, &silence, 1);
        const double start = engine.getResults (0).ppm[c.ballistics];
        int samples = 0;

        // The target is relative to start: 20 dB down is a tenth of it. The cap of 480000 samples
        // ends the loop after 10 s if the reading never gets there, and the time check then fails.
        while (engine.getResults (0).ppm[c.ballistics] > start * fromDecibels (-c.fallDb) && samples < 10 * 48000)
        {
            engine.process (&silence, &silence, 1);
            ++samples;
        }

        EXPECT_NEAR (samples / rate, c.fallSeconds, 0.002);

        std::vector<float> quiet (static_cast<size_t> (rate) * 30, 0.0f); // 200 dB down at the slower fall
        engine.process (quiet.data(), quiet.data(), static_cast<int> (quiet.size()));
        // A fall of a fixed number of decibels a second only multiplies, so it would leave a tiny
        // value here; an exact 0.0 shows the snap.
        EXPECT_EQ (engine.getResults (0).ppm[c.ballistics], 0.0);
    }
}
