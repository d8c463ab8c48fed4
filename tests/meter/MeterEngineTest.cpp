// The engine as a whole: channel routing, bad samples, block independence and the reader slots.

#include "meter/MeterEngine.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace velmora;
using namespace velmora::test;

namespace
{
    std::vector<float> programme (double rate, unsigned seed)
    {
        std::mt19937 random (seed);
        std::normal_distribution<float> noise (0.0f, 0.1f);
        auto signal = sine (rate, 440.0, 0.5, samplesFor (rate, 1.5));

        for (auto& x : signal)
            x += noise (random);

        return signal;
    }

    /** Every published value of the snapshot, taking slot 0 and leaving slot 1. */
    std::vector<float> readAll (MeterSnapshot& s)
    {
        std::vector<float> values;

        for (auto& c : s.channels)
            values.insert (values.end(), { c.vu.load(), takePeak (c.vuPeak[0]), takePeak (c.truePeak[0]), c.ppm[0].load(), c.ppm[1].load(),
                                           takePeak (c.ppmPeak[0][0]), takePeak (c.ppmPeak[0][1]) });

        values.insert (values.end(), { s.momentary.load(), s.shortTerm.load(), s.integrated.load() });
        return values;
    }

    std::vector<float> meterInBlocks (const std::vector<float>& left, const std::vector<float>* right, int block)
    {
        MeterEngine engine;
        MeterSnapshot snapshot;
        engine.prepare (48000.0);

        for (size_t start = 0; start < left.size(); start += static_cast<size_t> (block))
        {
            const int n = static_cast<int> (std::min<size_t> (static_cast<size_t> (block), left.size() - start));
            engine.process (left.data() + start, right != nullptr ? right->data() + start : nullptr, n);
            engine.publish (snapshot);
        }

        return readAll (snapshot);
    }
}

TEST (MeterEngine, ReadingsDoNotDependOnTheBlockSize)
{
    const auto left = programme (48000.0, 1);
    const auto right = programme (48000.0, 2);
    const auto reference = meterInBlocks (left, &right, 1);

    for (int block : { 7, 64, 441, 4096 })
        EXPECT_EQ (meterInBlocks (left, &right, block), reference) << "blocks of " << block;
}

TEST (MeterEngine, SingleInputFeedsAllThreeDisplayChannels)
{
    const auto left = programme (48000.0, 3);
    const auto values = meterInBlocks (left, nullptr, 512);
    const size_t perChannel = 7;

    for (size_t k = 1; k < 3; ++k)
        for (size_t i = 0; i < perChannel; ++i)
            EXPECT_EQ (values[k * perChannel + i], values[i]) << "channel " << k << " value " << i;

    // And loudness counts the single channel once: 3 dB under the same signal on both channels.
    const auto both = meterInBlocks (left, &left, 512);
    EXPECT_NEAR (both[3 * perChannel + 1] - values[3 * perChannel + 1], 3.01, 0.02);
}

TEST (MeterEngine, OutOfPhaseChannelsLeaveTheMidNeedleAtRest)
{
    const auto left = sine (48000.0, 1000.0, 0.5, 48000);
    auto right = left;

    for (auto& x : right)
        x = -x;

    MeterEngine engine;
    engine.prepare (48000.0);
    engine.process (left.data(), right.data(), static_cast<int> (left.size()));

    const auto& mid = engine.getResults (2);
    EXPECT_EQ (mid.vuMax, 0.0);
    EXPECT_EQ (mid.ppmMax[0], 0.0);
    EXPECT_EQ (mid.ppmMax[1], 0.0);
    EXPECT_GT (engine.getResults (0).vuMax, 0.3);
    EXPECT_GT (engine.getResults (1).ppmMax[1], 0.49);
    // The mid true peak is that of the inputs, not of the (silent) mid signal.
    EXPECT_EQ (mid.truePeakMax, std::max (engine.getResults (0).truePeakMax, engine.getResults (1).truePeakMax));
}

TEST (MeterEngine, NonFiniteSamplesCountAsSilence)
{
    auto clean = programme (48000.0, 4);
    auto dirty = clean;

    for (size_t n : { 10u, 4800u, 4801u, 30000u, 70000u })
    {
        clean[n] = 0.0f;
        dirty[n] = n % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
    }
    dirty[4801] = -std::numeric_limits<float>::infinity();

    EXPECT_EQ (meterInBlocks (dirty, &dirty, 256), meterInBlocks (clean, &clean, 256));
}

TEST (MeterEngine, ReaderSlotsTakeTheirPeaksIndependently)
{
    const auto loud = sine (48000.0, 1000.0, 0.8, 4800);
    const auto soft = sine (48000.0, 1000.0, 0.1, 4800);
    MeterEngine engine;
    MeterSnapshot snapshot;
    engine.prepare (48000.0);

    engine.process (loud.data(), loud.data(), 4800);
    engine.publish (snapshot);
    engine.process (soft.data(), soft.data(), 4800);
    engine.publish (snapshot);

    auto& left = snapshot.channels[0];
    // Nobody took slot 0 in between: it still holds the loud block's peak.
    const float firstTake = takePeak (left.ppmPeak[editorReader][ppmTypeTwo]);
    EXPECT_NEAR (firstTake, 0.8f, 0.02f);
    EXPECT_EQ (takePeak (left.ppmPeak[editorReader][ppmTypeTwo]), 0.0f);
    EXPECT_EQ (takePeak (left.truePeak[editorReader]), takePeak (left.truePeak[embeddedReader]));
    EXPECT_EQ (takePeak (left.ppmPeak[embeddedReader][ppmTypeTwo]), firstTake);

    // A NaN never replaces a peak; a lower value never lowers it.
    atomicMaximum (left.vuPeak[0], 0.5f);
    atomicMaximum (left.vuPeak[0], std::numeric_limits<float>::quiet_NaN());
    atomicMaximum (left.vuPeak[0], 0.25f);
    EXPECT_EQ (takePeak (left.vuPeak[0]), 0.5f);
}

TEST (MeterEngine, PrepareClearsEveryReadingAndBadRatesCountAsFortyEightKilohertz)
{
    for (double rate : { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        MeterEngine engine;
        engine.prepare (rate);
        EXPECT_DOUBLE_EQ (engine.getSampleRate(), 48000.0);
        EXPECT_EQ (engine.getShortTerm(), -100.0);
    }

    MeterEngine engine;
    MeterSnapshot snapshot;
    engine.prepare (44100.0);
    const auto tone = sine (44100.0, 1000.0, 0.5, 44100);
    engine.process (tone.data(), tone.data(), 44100);
    engine.prepare (48000.0);
    engine.publish (snapshot);

    const auto values = readAll (snapshot);
    for (size_t i = 0; i + 3 < values.size(); ++i)
        EXPECT_EQ (values[i], 0.0f) << i;

    EXPECT_EQ (snapshot.momentary.load(), -100.0f);
}

TEST (MeterEngine, LoudnessResetLeavesTheOtherMetersRunning)
{
    const auto tone = sine (48000.0, 1000.0, 0.5, 48000);
    MeterEngine engine;
    engine.prepare (48000.0);
    engine.process (tone.data(), tone.data(), 48000);
    const double vuBefore = engine.getResults (0).vu;

    engine.resetLoudness();
    EXPECT_EQ (engine.getMomentary(), -100.0);
    EXPECT_EQ (engine.getShortTerm(), -100.0);
    EXPECT_EQ (engine.getIntegrated(), -100.0);
    EXPECT_EQ (engine.getResults (0).vu, vuBefore);
    EXPECT_GT (engine.getResults (0).truePeakMax, 0.49);
}
