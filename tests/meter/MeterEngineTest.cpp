// The engine as a whole: channel routing, bad samples, block independence and the reader slots.

#include "meter/MeterEngine.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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
        values.insert (values.end(),
                       { c.vu.load(), takePeak (c.vuPeak[0]), takePeak (c.truePeak[0]), c.ppm[0].load(), c.ppm[1].load(), takePeak (c.ppmPeak[0][0]),
                         takePeak (c.ppmPeak[0][1]) });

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
    // Bad samples among them (read as silence, or as +300 dBFS at most), which longer blocks
    // clean four at a time and a block of one sample by sample.
    auto left = programme (48000.0, 1);
    auto right = programme (48000.0, 2);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    left[1001] = nan;
    left[2002] = inf;
    right[3003] = -inf;
    right[4004] = -0.0f;
    left[5005] = 1e-40f;
    right[6006] = -nan;
    left[71998] = 3e30f;
    right[71999] = -3e30f;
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

TEST (MeterEngine, TwoInputsStepEveryChannelExactlyAsOneInputDoes)
{
    // The same signal on both inputs: every channel's needle and followers must come out to the last
    // bit as the single input's (the mid of two equal samples is the sample itself, exactly), at
    // the end of each block and at their maxima, from music through silence to rest.
    auto signal = programme (48000.0, 4);
    signal.resize (signal.size() + 48000 * 4, 0.0f);

    MeterEngine one, two;
    one.prepare (48000.0);
    two.prepare (48000.0);

    for (size_t start = 0; start < signal.size(); start += 441)
    {
        const int n = static_cast<int> (std::min<size_t> (441, signal.size() - start));
        one.process (signal.data() + start, nullptr, n);
        two.process (signal.data() + start, signal.data() + start, n);

        for (int k = 0; k < 3; ++k)
        {
            const auto& a = one.getResults (0);
            const auto& b = two.getResults (k);
            ASSERT_EQ (std::memcmp (&a.vu, &b.vu, sizeof (double)), 0) << "VU, channel " << k << " at " << start;
            ASSERT_EQ (std::memcmp (&a.vuMax, &b.vuMax, sizeof (double)), 0) << "VU maximum, channel " << k << " at " << start;
            ASSERT_EQ (std::memcmp (a.ppm, b.ppm, sizeof (a.ppm)), 0) << "PPM, channel " << k << " at " << start;
            ASSERT_EQ (std::memcmp (a.ppmMax, b.ppmMax, sizeof (a.ppmMax)), 0) << "PPM maxima, channel " << k << " at " << start;
        }
    }

    EXPECT_EQ (one.getResults (0).vu, 0.0); // at rest after four seconds of silence
}

TEST (MeterEngine, TwoInputsReadTheLoudnessMetersLoudnessToTheLastBit)
{
    // The engine weighs two inputs alongside its needles; the loudness meter alone, fed the same
    // samples, must read the same, bit for bit, and so must the energies it hands on.
    const auto left = programme (48000.0, 5);
    auto right = programme (48000.0, 6);
    std::transform (right.begin(), right.end(), right.begin(), [] (float x) { return 0.3f * x; });

    MeterEngine engine;
    engine.prepare (48000.0);
    LoudnessMeter reference;
    reference.prepare (48000.0);

    std::vector<double> energies (441), expected (441), l (441), r (441);

    for (size_t start = 0; start + 441 <= left.size(); start += 441)
    {
        engine.process (left.data() + start, right.data() + start, 441, energies.data());

        std::copy_n (left.begin() + static_cast<std::ptrdiff_t> (start), 441, l.begin());
        std::copy_n (right.begin() + static_cast<std::ptrdiff_t> (start), 441, r.begin());
        reference.processBlock (l.data(), r.data(), 441, expected.data());

        ASSERT_EQ (std::memcmp (energies.data(), expected.data(), 441 * sizeof (double)), 0) << "at " << start;
        const double ours[] { engine.getMomentary(), engine.getShortTerm(), engine.getIntegrated() };
        const double theirs[] { reference.getMomentary(), reference.getShortTerm(), reference.getIntegrated() };
        ASSERT_EQ (std::memcmp (ours, theirs, sizeof (ours)), 0) << "at " << start;
    }

    EXPECT_GT (engine.getIntegrated(), -30.0);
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

TEST (MeterEngine, EachChannelReadsItsOwnInput)
{
    // Two different inputs, each read on its own channel: the VU needle settles at the mean of the
    // rectified signal (2A/pi for a sine of peak A), PPM on both ballistics and true peak at A. The
    // mid channel reads |L + R| / 2: with one tone on both inputs a sine of their mean amplitude;
    // with two tones a waveform whose quasi-peak reading lies a little under its highest sample.
    // Its true peak is the larger of the inputs' own.
    struct Case
    {
        const char* name;
        double leftAmplitude, leftFrequency, rightAmplitude, rightFrequency;
    };
    const Case cases[] = {
        { "louder left, one tone", 0.5, 1000.0, 0.125, 1000.0 },
        { "louder right, one tone", 0.125, 1000.0, 0.5, 1000.0 },
        { "louder left, two tones", 0.5, 1000.0, 0.125, 2500.0 },
        { "louder right, two tones", 0.2, 2900.0, 0.7, 500.0 },
    };

    const double rate = 48000.0;
    const int length = 2 * 48000;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto left = sine (rate, c.leftFrequency, c.leftAmplitude, length);
        const auto right = sine (rate, c.rightFrequency, c.rightAmplitude, length);

        MeterEngine engine;
        engine.prepare (rate);
        engine.process (left.data(), right.data(), length);

        // Rectified means over the last second, and the mid signal's highest sample.
        double sums[3] {}, midPeak = 0.0;
        const size_t settled = static_cast<size_t> (length / 2);

        for (size_t n = settled; n < left.size(); ++n)
        {
            const double mid = std::abs (static_cast<double> (left[n]) + static_cast<double> (right[n])) / 2.0;
            sums[0] += std::abs (static_cast<double> (left[n]));
            sums[1] += std::abs (static_cast<double> (right[n]));
            sums[2] += mid;
            midPeak = std::max (midPeak, mid);
        }

        const double count = static_cast<double> (left.size() - settled);
        const bool oneTone = c.leftFrequency == c.rightFrequency;
        const double midAmplitude = oneTone ? (c.leftAmplitude + c.rightAmplitude) / 2.0 : midPeak;

        struct Expected
        {
            const char* channel;
            double vu, ppmLow, ppmHigh, truePeak;
        };
        const Expected expected[] = {
            { "left", sums[0] / count, 0.98 * c.leftAmplitude, 1.02 * c.leftAmplitude, c.leftAmplitude },
            { "right", sums[1] / count, 0.98 * c.rightAmplitude, 1.02 * c.rightAmplitude, c.rightAmplitude },
            { "mid", sums[2] / count, (oneTone ? 0.98 : 0.9) * midAmplitude, 1.02 * midAmplitude, std::max (c.leftAmplitude, c.rightAmplitude) },
        };

        for (int k = 0; k < 3; ++k)
        {
            const auto& e = expected[k];
            SCOPED_TRACE (e.channel);
            const auto& r = engine.getResults (k);

            EXPECT_NEAR (r.vu, e.vu, 0.005 * e.vu);
            EXPECT_GE (r.ppm[ppmTypeOne], e.ppmLow);
            EXPECT_LE (r.ppm[ppmTypeOne], e.ppmHigh);
            EXPECT_GE (r.ppm[ppmTypeTwo], e.ppmLow);
            EXPECT_LE (r.ppm[ppmTypeTwo], e.ppmHigh);
            EXPECT_NEAR (r.truePeakMax, e.truePeak, 0.005 * e.truePeak);
        }
    }
}

TEST (MeterEngine, EachTakeReadsOnlyWhatCameSinceThatSlotsLastTake)
{
    // A loud passage, a long silence, then a soft one, published in host-sized blocks; each reader
    // takes its slot after each passage. The last take must read the soft passage alone.
    const double rate = 48000.0, loud = 0.8, soft = 0.1;
    MeterEngine engine;
    MeterSnapshot snapshot;
    engine.prepare (rate);

    const auto play = [&] (double amplitude, double seconds) {
        const auto signal = sine (rate, 1000.0, amplitude, samplesFor (rate, seconds));

        for (size_t start = 0; start < signal.size(); start += 480)
        {
            const int n = static_cast<int> (std::min<size_t> (480, signal.size() - start));
            engine.process (signal.data() + start, signal.data() + start, n);
            engine.publish (snapshot);
        }
    };

    struct Take
    {
        float vu, truePeak, ppmOne, ppmTwo;
    };
    const auto take = [&] (int slot, int channel) {
        auto& c = snapshot.channels[channel];
        return Take { takePeak (c.vuPeak[slot]), takePeak (c.truePeak[slot]), takePeak (c.ppmPeak[slot][ppmTypeOne]), takePeak (c.ppmPeak[slot][ppmTypeTwo]) };
    };

    const auto expectPassage = [] (const Take& t, double amplitude) {
        // The VU needle overshoots its rest point 2A/pi by about 1.25 %.
        EXPECT_NEAR (t.vu, 2.0 * amplitude / pi * 1.0125, 0.01 * amplitude);
        EXPECT_NEAR (t.truePeak, amplitude, 0.02 * amplitude);
        EXPECT_NEAR (t.ppmOne, amplitude, 0.03 * amplitude);
        EXPECT_NEAR (t.ppmTwo, amplitude, 0.03 * amplitude);
    };

    const auto takeAll = [&] (const char* passage, double amplitude) {
        for (int slot : { editorReader, embeddedReader })
        {
            for (int k = 0; k < 3; ++k)
            {
                SCOPED_TRACE (testing::Message() << passage << ", slot " << slot << ", channel " << k);
                const auto t = take (slot, k);

                if (amplitude > 0.0)
                    expectPassage (t, amplitude);
            }
        }
    };

    play (loud, 1.0);
    takeAll ("loud", loud);

    // Long enough for every meter to fall well below the soft level (PPM type II: 26 dB).
    play (0.0, 3.0);
    takeAll ("silence", 0.0);

    play (soft, 1.0);
    takeAll ("soft", soft);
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

TEST (MeterEngine, TheLargestFloatsReadAsThreeHundredDecibelsAndEveryReadingStaysANumber)
{
    // What a broken source upstream may send, found by the soak: the largest floats, on one channel
    // or both, in phase and against each other.
    const float largest = std::numeric_limits<float>::max();
    std::vector<float> left (4800), right (4800);

    for (size_t n = 0; n < left.size(); ++n)
    {
        left[n] = n % 3 == 0 ? largest : 0.25f;
        right[n] = n % 2 == 0 ? -largest : largest;
    }

    MeterEngine engine;
    MeterSnapshot snapshot;
    engine.prepare (48000.0);
    engine.process (left.data(), right.data(), 4800);
    engine.publish (snapshot);

    for (float value : readAll (snapshot))
        ASSERT_TRUE (std::isfinite (value)) << value;

    EXPECT_NEAR (takePeak (snapshot.channels[0].truePeak[embeddedReader]), 1.0e15f, 1.0e14f);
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
