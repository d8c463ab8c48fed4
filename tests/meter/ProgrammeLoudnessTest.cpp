// Whole-programme loudness against the published cases of EBU Tech 3341 and Tech 3342, synthesised
// from their descriptions, and the loudness range's percentiles on distributions known by hand.

#include "meter/BlockPowerHistogram.h"
#include "meter/MeterEngine.h"
#include "meter/ProgrammeLoudness.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>

using namespace velmora;
using namespace velmora::test;

namespace
{
constexpr double front = ProgrammeLoudness::frontWeight;
constexpr double surround = ProgrammeLoudness::surroundWeight;
constexpr double lfe = ProgrammeLoudness::lfeWeight;

/** One stretch of a programme: a 1 kHz sine at a peak level in dBFS on every channel, or silence. */
struct Segment
{
    double seconds;
    double levelDbfs; // below -200: silence
};

/** The programme's channels, planar; each channel's level is offset by `channelOffsets` dB. */
std::vector<std::vector<float>> synthesise (double rate, const std::vector<Segment>& segments, const std::vector<double>& channelOffsets,
                                            double frequency = 1000.0)
{
    std::vector<std::vector<float>> channels (channelOffsets.size());
    double phase = 0.0;

    for (const auto& segment : segments)
    {
        const int samples = samplesFor (rate, segment.seconds);

        for (int n = 0; n < samples; ++n)
        {
            for (size_t c = 0; c < channels.size(); ++c)
            {
                const double amplitude = segment.levelDbfs < -200.0 ? 0.0 : fromDecibels (segment.levelDbfs + channelOffsets[c]);
                channels[c].push_back (static_cast<float> (amplitude * std::sin (phase)));
            }

            phase += 2.0 * pi * frequency / rate;
        }
    }

    return channels;
}

/** Meters planar channels in host-sized blocks of an awkward length. */
void meter (ProgrammeLoudness& loudness, const std::vector<std::vector<float>>& channels, int blockSize = 1000)
{
    const int length = static_cast<int> (channels[0].size());
    std::vector<const float*> pointers (channels.size());

    for (int start = 0; start < length; start += blockSize)
    {
        for (size_t c = 0; c < channels.size(); ++c)
            pointers[c] = channels[c].data() + start;

        loudness.process (pointers.data(), std::min (blockSize, length - start));
    }
}

ProgrammeLoudness& measureStereo (ProgrammeLoudness& loudness, double rate, const std::vector<Segment>& segments)
{
    loudness.prepare (rate, { front, front });
    meter (loudness, synthesise (rate, segments, { 0.0, 0.0 }));
    return loudness;
}

double rangeOf (const ProgrammeLoudness& loudness)
{
    const auto range = loudness.getLoudnessRange();
    EXPECT_TRUE (range.valid);
    return range.high - range.low;
}
}

TEST (ProgrammeLoudness, LoudnessRangeOfTheFourSynthesisedCasesOfTech3342)
{
    // Stereo 1 kHz sines in 20 s stretches at the listed peak levels, and the range each must read
    // within 1 LU.
    struct Case
    {
        std::vector<Segment> segments;
        double range;
    };
    const Case cases[] = {
        { { { 20.0, -20.0 }, { 20.0, -30.0 } }, 10.0 },
        { { { 20.0, -20.0 }, { 20.0, -15.0 } }, 5.0 },
        { { { 20.0, -40.0 }, { 20.0, -20.0 } }, 20.0 },
        { { { 20.0, -50.0 }, { 20.0, -35.0 }, { 20.0, -20.0 }, { 20.0, -35.0 }, { 20.0, -50.0 } }, 15.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.range);
        ProgrammeLoudness loudness;
        EXPECT_NEAR (rangeOf (measureStereo (loudness, 48000.0, c.segments)), c.range, 1.0);
    }
}

TEST (ProgrammeLoudness, SteadyToneHasNoLoudnessRangeAtAnyRate)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        ProgrammeLoudness loudness;
        EXPECT_NEAR (rangeOf (measureStereo (loudness, rate, { { 30.0, -23.0 } })), 0.0, 0.01);
    }
}

TEST (ProgrammeLoudness, FiveChannelCaseOfTech3341ReadsMinus23WithSurroundsWeighed)
{
    // Case 6: a 1 kHz sine on five channels, L and R at -28 dBFS, C at -24, Ls and Rs at -30, 20 s:
    // -23 LUFS within 0.1 LU when the surrounds weigh 1.41.
    const auto channels = synthesise (48000.0, { { 20.0, 0.0 } }, { -28.0, -28.0, -24.0, -30.0, -30.0 });
    ProgrammeLoudness loudness;
    loudness.prepare (48000.0, { front, front, front, surround, surround });
    meter (loudness, channels);

    EXPECT_NEAR (loudness.getIntegrated(), -23.0, 0.1);
    EXPECT_NEAR (loudness.getMaximumMomentary(), -23.0, 0.1);
    EXPECT_NEAR (loudness.getMaximumShortTerm(), -23.0, 0.1);
}

TEST (ProgrammeLoudness, LowFrequencyEffectsChannelIsLeftOut)
{
    // 5.1 with a tone on the LFE channel only reads nothing; on the centre only, its own loudness.
    struct Case
    {
        int loudChannel;
        double integrated;
    };
    const Case cases[] = { { 3, LoudnessMeter::noValue }, { 2, -26.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.loudChannel);
        std::vector<double> offsets (6, -300.0);
        offsets[static_cast<size_t> (c.loudChannel)] = 0.0;
        ProgrammeLoudness loudness;
        loudness.prepare (48000.0, { front, front, front, lfe, surround, surround });
        meter (loudness, synthesise (48000.0, { { 10.0, -23.0 } }, offsets));
        // A 1 kHz sine at -23 dBFS on one channel is 3 dB below the same sine on two.
        EXPECT_NEAR (loudness.getIntegrated(), c.integrated, 0.05);
    }
}

TEST (ProgrammeLoudness, GatedCasesOfTech3341ReadMinus23)
{
    // Cases 3 to 5: quiet stretches that the absolute (-70 LUFS) and relative (-10 LU) gates must
    // keep out, and case 5's stretches, which the relative gate must keep in.
    const std::vector<Segment> cases[] = {
        { { 10.0, -36.0 }, { 60.0, -23.0 }, { 10.0, -36.0 } },
        { { 10.0, -72.0 }, { 10.0, -36.0 }, { 60.0, -23.0 }, { 10.0, -36.0 }, { 10.0, -72.0 } },
        { { 20.0, -26.0 }, { 20.1, -20.0 }, { 20.0, -26.0 } },
    };

    for (const auto& segments : cases)
    {
        SCOPED_TRACE (segments.size());
        ProgrammeLoudness loudness;
        EXPECT_NEAR (measureStereo (loudness, 48000.0, segments).getIntegrated(), -23.0, 0.1);
    }
}

TEST (ProgrammeLoudness, IntegratedLoudnessKeepsFullPrecisionAtEveryRate)
{
    // A steady -18 dBFS stereo sine reads its own loudness to the thousandth at every rate (the
    // plug-in's 0.1 LU histogram reads the centre of a bin instead): the power of a sine of peak A
    // through the K-weighting's response at its frequency, on two channels.
    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        const auto z = std::polar (1.0, -2.0 * pi * 1000.0 / rate);
        const auto response = [z] (const LoudnessMeter::Biquad& f) { return (f.b0 + f.b1 * z + f.b2 * z * z) / (1.0 + f.a1 * z + f.a2 * z * z); };
        const double gain = std::norm (response (LoudnessMeter::designPreFilter (rate)) * response (LoudnessMeter::designHighPass (rate)));
        const double amplitude = fromDecibels (-18.0);
        const double expected = -0.691 + 10.0 * std::log10 (2.0 * amplitude * amplitude / 2.0 * gain);

        ProgrammeLoudness loudness;
        measureStereo (loudness, rate, { { 10.0, -18.0 } });
        EXPECT_NEAR (loudness.getIntegrated(), expected, 0.001);
        EXPECT_NEAR (expected, -18.0, 0.025);
    }
}

TEST (ProgrammeLoudness, MaximaCatchBurstsWhereverTheyStart)
{
    struct Case
    {
        double burstSeconds;
        bool shortTerm;
        double offsetSeconds;
    };
    const Case cases[] = { { 0.4, false, 1.0 }, { 0.4, false, 1.05002 }, { 0.4, false, 1.09998 }, { 3.0, true, 1.0257 }, { 3.0, true, 4.0901 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.burstSeconds << " s burst at " << c.offsetSeconds << " s");
        ProgrammeLoudness loudness;
        measureStereo (loudness, 48000.0, { { c.offsetSeconds, -300.0 }, { c.burstSeconds, -23.0 }, { 4.0, -300.0 } });
        EXPECT_NEAR (c.shortTerm ? loudness.getMaximumShortTerm() : loudness.getMaximumMomentary(), -23.0, 0.05);
    }
}

TEST (ProgrammeLoudness, TheEnginesWeightedEnergiesReadAsTheChannelsThemselves)
{
    // One or two front channels can be K-weighted once, by the meter engine: every reading must be
    // what the channels themselves give, to the last bit (left and right differ, and one is silent
    // for a while).
    for (const bool stereo : { true, false })
    {
        SCOPED_TRACE (stereo ? "stereo" : "mono");
        auto channels = synthesise (48000.0, { { 2.0, -20.0 }, { 1.5, -300.0 }, { 5.0, -31.0 }, { 0.7, -14.0 } }, { 0.0, -7.0 }, 997.0);
        std::fill (channels[1].begin() + 24000, channels[1].begin() + 90000, 0.0f);

        if (! stereo)
            channels.resize (1);

        const std::vector<double> weights (channels.size(), front);
        ProgrammeLoudness direct, weighted;
        direct.prepare (48000.0, weights);
        weighted.prepare (48000.0, weights);
        meter (direct, channels, 777);

        MeterEngine engine;
        engine.prepare (48000.0);
        std::vector<double> energies (777);
        const int length = static_cast<int> (channels[0].size());

        for (int start = 0; start < length; start += 777)
        {
            const int n = std::min (777, length - start);
            engine.process (channels[0].data() + start, stereo ? channels[1].data() + start : nullptr, n, energies.data());
            weighted.processWeighted (energies.data(), n);
        }

        const auto readings = [] (const ProgrammeLoudness& p) {
            const auto range = p.getLoudnessRange();
            return std::vector<double> { p.getIntegrated(),       range.low,        range.high,      p.getMaximumMomentary(),
                                         p.getMaximumShortTerm(), p.getMomentary(), p.getShortTerm() };
        };
        const auto a = readings (direct), b = readings (weighted);
        EXPECT_EQ (std::memcmp (a.data(), b.data(), a.size() * sizeof (double)), 0);
        EXPECT_NEAR (a[0], stereo ? -25.0 : -26.5, 3.0);
    }
}

TEST (BlockPowerHistogram, PercentilesAreTheValuesAtRoundedIndices)
{
    // Blocks one LU apart; of n sorted values the p-th percentile is the one of index round ((n - 1) p).
    struct Case
    {
        double quietest, loudest;
        double low, high;
    };
    const Case cases[] = {
        { -40.0, -20.0, -38.0, -21.0 }, // n = 21: indices 2 and 19
        { -30.0, -20.0, -29.0, -20.0 }, // n = 11: indices 1 and 10 (9.5 rounds up)
        { -33.0, -20.0, -32.0, -21.0 }, // n = 14: indices 1.3 and 12.35
        { -25.0, -25.0, -25.0, -25.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.quietest);
        BlockPowerHistogram histogram;

        for (double l = c.quietest; l <= c.loudest + 0.001; l += 1.0)
            histogram.add (std::pow (10.0, (l + 0.691) / 10.0));

        const auto spread = histogram.spread (-20.0, 0.10, 0.95);
        ASSERT_TRUE (spread.valid);
        EXPECT_NEAR (spread.low, c.low, 1e-9);
        EXPECT_NEAR (spread.high, c.high, 1e-9);
    }
}

TEST (BlockPowerHistogram, GatesKeepOutWhatLiesBelowThem)
{
    // Each case: block loudnesses, the relative gate, and the expected gated loudness.
    struct Case
    {
        std::vector<double> blocks;
        double gate;
        double expected;
    };
    const auto mean = [] (std::initializer_list<double> lufs) {
        double total = 0.0;
        for (const double l : lufs)
            total += std::pow (10.0, l / 10.0);
        return 10.0 * std::log10 (total / static_cast<double> (lufs.size()));
    };

    const Case cases[] = {
        { { -20.0, -20.0, -40.0 }, -10.0, -20.0 }, // -40 is below -21.8 - 10
        { { -20.0, -25.0, -29.0 }, -10.0, mean ({ -20.0, -25.0, -29.0 }) }, // all within 10 LU
        { { -20.0, -75.0 }, -10.0, -20.0 }, // below the absolute gate
        { { -69.99, -69.99 }, -10.0, -69.99 },
        { { -70.001, -80.0 }, -10.0, LoudnessMeter::noValue }, // below the absolute gate
        { { -20.0, -35.0 }, -20.0, mean ({ -20.0, -35.0 }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.blocks.size());
        BlockPowerHistogram histogram;

        for (const double l : c.blocks)
            histogram.add (std::pow (10.0, (l + 0.691) / 10.0));

        EXPECT_NEAR (histogram.gatedLoudness (c.gate), c.expected, 1e-6);
    }
}

TEST (BlockPowerHistogram, MergedProgrammesAreGatedAsOne)
{
    // An album of a loud track and a quiet one: the quiet track's blocks fall under the album's
    // relative gate, so the album reads the loud track, not the mean of the two; and the merged
    // distributions are the distribution of all their blocks.
    const auto power = [] (double lufs) { return std::pow (10.0, (lufs + 0.691) / 10.0); };
    BlockPowerHistogram loud, quiet, all;

    for (int i = 0; i < 100; ++i)
    {
        for (auto* h : { &loud, &all })
            h->add (power (-20.0 - 0.01 * i));

        for (auto* h : { &quiet, &all })
            h->add (power (-40.0 + 0.05 * i));
    }

    loud.merge (quiet);
    EXPECT_NEAR (loud.gatedLoudness (-10.0), -20.5, 0.05);
    EXPECT_EQ (loud.getCount(), all.getCount());
    EXPECT_NEAR (loud.gatedLoudness (-10.0), all.gatedLoudness (-10.0), 1e-9);

    const auto merged = loud.spread (-20.0, 0.10, 0.95), whole = all.spread (-20.0, 0.10, 0.95);
    EXPECT_NEAR (merged.low, whole.low, 1e-9);
    EXPECT_NEAR (merged.high, whole.high, 1e-9);
}

TEST (ProgrammeLoudness, AbsurdSamplesReadTheSameWhicheverMeterWeighsThem)
{
    // Samples past +300 dBFS read as +300 dBFS in the engine. Two front channels are weighed by the
    // engine for the programme, any other layout by the programme itself: the same samples read
    // the same either way (here a +380 dBFS sine, clipped to +300 dBFS by the rule).
    const double rate = 48000.0;
    const auto absurd = synthesise (rate, { { 4.0, 380.0 } }, { 0.0, 0.0 });
    const auto count = static_cast<int> (absurd[0].size());

    MeterEngine engine;
    engine.prepare (rate);
    std::vector<double> energies (static_cast<size_t> (count));
    engine.process (absurd[0].data(), absurd[1].data(), count, energies.data());
    ProgrammeLoudness fromTheEngine;
    fromTheEngine.prepare (rate, { front, front });
    fromTheEngine.processWeighted (energies.data(), count);

    // The programme's own weighing: the two channels alone, and with a silent centre.
    ProgrammeLoudness own, withCentre;
    own.prepare (rate, { front, front });
    meter (own, absurd);
    withCentre.prepare (rate, { front, front, front });
    meter (withCentre, { absurd[0], absurd[1], std::vector<float> (absurd[0].size(), 0.0f) });

    EXPECT_TRUE (std::isfinite (fromTheEngine.getIntegrated()) && fromTheEngine.getIntegrated() < 310.0);

    for (const auto* other : { &own, &withCentre })
    {
        EXPECT_NEAR (other->getMaximumMomentary(), fromTheEngine.getMaximumMomentary(), 1e-6);
        EXPECT_NEAR (other->getMaximumShortTerm(), fromTheEngine.getMaximumShortTerm(), 1e-6);
        EXPECT_NEAR (other->getIntegrated(), fromTheEngine.getIntegrated(), 1e-6);
    }
}

TEST (ProgrammeLoudness, AProgrammeLouderThanTheHistogramStillHasItsIntegratedLoudness)
{
    // A float file can hold a sine of peak 100 (+40 dBFS): its gating blocks all lie above the top
    // bin's edge (+30 LUFS), and its relative gate too. It reads +40 LUFS as it does momentarily.
    const double rate = 48000.0;
    ProgrammeLoudness loudness;
    loudness.prepare (rate, { front, front });
    meter (loudness, synthesise (rate, { { 10.0, 40.0 } }, { 0.0, 0.0 }));

    EXPECT_NEAR (loudness.getMaximumMomentary(), 40.0, 0.05);
    EXPECT_NEAR (loudness.getIntegrated(), loudness.getMaximumMomentary(), 0.01);

    const auto range = loudness.getLoudnessRange();
    EXPECT_TRUE (range.valid);
}
