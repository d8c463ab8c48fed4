// Loudness against ITU-R BS.1770 / EBU R128 and the synthesisable cases of EBU Tech 3341.

#include "meter/LoudnessMeter.h"
#include "meter/SlidingLoudness.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace
{
    /** One stretch of a programme: a stereo (or mono) sine at a peak level in dBFS, or silence. */
    struct Segment
    {
        double seconds;
        double levelDbfs;   // below -200: silence
    };

    struct Readings
    {
        double momentary, shortTerm, integrated;
    };

    void feed (LoudnessMeter& meter, double rate, const std::vector<Segment>& programme, bool stereo = true, double frequency = 997.0)
    {
        double phase = 0.0;

        for (const auto& segment : programme)
        {
            const double amplitude = segment.levelDbfs < -200.0 ? 0.0 : fromDecibels (segment.levelDbfs);
            const int samples = samplesFor (rate, segment.seconds);

            for (int n = 0; n < samples; ++n)
            {
                const auto x = static_cast<double> (static_cast<float> (amplitude * std::sin (phase)));
                meter.process (x, stereo ? x : 0.0);
                phase += 2.0 * pi * frequency / rate;
            }
        }
    }

    Readings measure (double rate, const std::vector<Segment>& programme, bool stereo = true)
    {
        LoudnessMeter meter;
        meter.prepare (rate);
        meter.reset();
        feed (meter, rate, programme, stereo);
        return { meter.getMomentary(), meter.getShortTerm(), meter.getIntegrated() };
    }
}

TEST (LoudnessMeter, KWeightingAtFortyEightKilohertzIsTheTabledFilter)
{
    const auto shelf = LoudnessMeter::designPreFilter (48000.0);
    const auto highPass = LoudnessMeter::designHighPass (48000.0);

    EXPECT_NEAR (shelf.b0, 1.53512485958697, 1e-9);
    EXPECT_NEAR (shelf.b1, -2.69169618940638, 1e-9);
    EXPECT_NEAR (shelf.b2, 1.19839281085285, 1e-9);
    EXPECT_NEAR (shelf.a1, -1.69065929318241, 1e-9);
    EXPECT_NEAR (shelf.a2, 0.73248077421585, 1e-9);
    EXPECT_NEAR (highPass.a1, -1.99004745483398, 1e-9);
    EXPECT_NEAR (highPass.a2, 0.99007225036621, 1e-9);
}

TEST (LoudnessMeter, SteadySineReadsItsLoudnessOnEveryWindow)
{
    struct Case { double rate; bool stereo; double levelDbfs; double expected; };
    const Case cases[] = {
        { 48000.0, true, -23.0, -23.0 }, { 44100.0, true, -23.0, -23.0 }, { 96000.0, true, -23.0, -23.0 },
        { 192000.0, true, -23.0, -23.0 }, { 48000.0, false, -23.0, -26.0 }, { 44100.0, false, -23.0, -26.0 },
        { 48000.0, true, -33.0, -33.0 },   // Tech 3341 case 2
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz " << (c.stereo ? "stereo" : "mono") << " at " << c.levelDbfs);
        const auto r = measure (c.rate, { { 20.0, c.levelDbfs } }, c.stereo);
        EXPECT_NEAR (r.momentary, c.expected, 0.1);
        EXPECT_NEAR (r.shortTerm, c.expected, 0.1);
        EXPECT_NEAR (r.integrated, c.expected, 0.1);
    }
}

TEST (LoudnessMeter, GatingKeepsQuietPassagesOutOfTheIntegratedLoudness)
{
    struct Case { const char* name; std::vector<Segment> programme; double integrated; };
    const Case cases[] = {
        { "20 s at -20 then 20 s at -40", { { 20.0, -20.0 }, { 20.0, -40.0 } }, -20.0 },
        { "Tech 3341 case 3", { { 10.0, -36.0 }, { 60.0, -23.0 }, { 10.0, -36.0 } }, -23.0 },
        { "Tech 3341 case 4", { { 10.0, -72.0 }, { 10.0, -36.0 }, { 60.0, -23.0 }, { 10.0, -36.0 }, { 10.0, -72.0 } }, -23.0 },
        { "Tech 3341 case 5", { { 20.0, -26.0 }, { 20.1, -20.0 }, { 20.0, -26.0 } }, -23.0 },
        // Silence never counts, but the three 400 ms windows that straddle each edge of the tone do:
        // 100 full-power blocks and six at 3/4, 2/4 and 1/4 power make 10 log10 (100 / 103) = -0.13 LU.
        { "silence around a tone", { { 10.0, -300.0 }, { 10.0, -23.0 }, { 30.0, -300.0 } }, -23.13 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (measure (48000.0, c.programme).integrated, c.integrated, 0.1);
    }

    const auto quietEnd = measure (48000.0, { { 20.0, -20.0 }, { 20.0, -40.0 } });
    EXPECT_NEAR (quietEnd.momentary, -40.0, 0.1);
    EXPECT_NEAR (quietEnd.shortTerm, -40.0, 0.1);
}

TEST (LoudnessMeter, ShortTermIsConstantForTheAlternatingTonesOfTech3341Case9)
{
    // 1.34 s at -20 dBFS and 1.66 s at -30 dBFS alternate: every 3 s window holds -23 LUFS.
    LoudnessMeter meter;
    meter.prepare (48000.0);
    meter.reset();
    double phase = 0.0;
    int samples = 0;

    for (int cycle = 0; cycle < 5; ++cycle)
    {
        for (const Segment segment : { Segment { 1.34, -20.0 }, Segment { 1.66, -30.0 } })
        {
            const double amplitude = fromDecibels (segment.levelDbfs);

            for (int n = 0; n < samplesFor (48000.0, segment.seconds); ++n, ++samples)
            {
                const auto x = static_cast<double> (static_cast<float> (amplitude * std::sin (phase)));
                meter.process (x, x);
                phase += 2.0 * pi * 1000.0 / 48000.0;

                if (samples >= 3 * 48000 && samples % 4800 == 4799)
                {
                    ASSERT_NEAR (meter.getShortTerm(), -23.0, 0.1) << "at " << samples / 48000.0 << " s";
                }
            }
        }
    }
}

TEST (LoudnessMeter, SilenceReadsNoValueForever)
{
    const auto r = measure (48000.0, { { 120.0, -300.0 } });
    EXPECT_EQ (r.momentary, -100.0);
    EXPECT_EQ (r.shortTerm, -100.0);
    EXPECT_EQ (r.integrated, -100.0);
}

TEST (LoudnessMeter, AfterAResetOnlyShortTermHasAValueUntilFourBlocksExist)
{
    LoudnessMeter meter;
    meter.prepare (48000.0);
    feed (meter, 48000.0, { { 5.0, -23.0 } });
    meter.reset();
    EXPECT_EQ (meter.getShortTerm(), -100.0);
    EXPECT_EQ (meter.getMomentary(), -100.0);
    EXPECT_EQ (meter.getIntegrated(), -100.0);

    feed (meter, 48000.0, { { 0.1, -23.0 } });
    EXPECT_NEAR (meter.getShortTerm(), -23.0, 0.3);
    EXPECT_EQ (meter.getMomentary(), -100.0);

    feed (meter, 48000.0, { { 0.2, -23.0 } });
    EXPECT_EQ (meter.getMomentary(), -100.0);
    EXPECT_EQ (meter.getIntegrated(), -100.0);

    feed (meter, 48000.0, { { 0.1, -23.0 } });
    EXPECT_NEAR (meter.getMomentary(), -23.0, 0.3);
    EXPECT_NEAR (meter.getIntegrated(), -23.0, 0.3);
}

TEST (LoudnessMeter, BlocksAreTheNearestWholeNumberOfSamplesToOneTenthOfASecond)
{
    struct Case { double rate; int block; };
    const Case cases[] = { { 44100.0, 4410 }, { 48000.0, 4800 }, { 96000.0, 9600 }, { 11025.0, 1103 }, { 22050.0, 2205 }, { 8.0, 1 }, { 4.0, 1 } };

    for (const auto& c : cases)
    {
        LoudnessMeter meter;
        meter.prepare (c.rate);
        EXPECT_EQ (meter.getBlockLength(), c.block) << c.rate;
    }
}

TEST (SlidingLoudness, MaximaCatchBurstsWhereverTheyStart)
{
    // A 400 ms (or 3 s) burst must read its full loudness as the maximum momentary (or short-term)
    // loudness however it falls against the meter's blocks.
    struct Case { double burstSeconds; bool shortTerm; int offsetSamples; };
    const Case cases[] = { { 0.4, false, 0 }, { 0.4, false, 2401 }, { 0.4, false, 4799 }, { 3.0, true, 1234 }, { 3.0, true, 4321 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.burstSeconds << " s burst at offset " << c.offsetSamples);
        SlidingLoudness meter;
        meter.prepare (48000.0);
        const double amplitude = fromDecibels (-23.0);

        for (int n = 0; n < c.offsetSamples + 48000; ++n)
            meter.process (0.0, 0.0);

        for (int n = 0; n < samplesFor (48000.0, c.burstSeconds); ++n)
        {
            const double x = amplitude * std::sin (2.0 * pi * 1000.0 * n / 48000.0);
            meter.process (x, x);
        }

        for (int n = 0; n < 4 * 48000; ++n)
            meter.process (0.0, 0.0);

        EXPECT_NEAR (c.shortTerm ? meter.getMaximumShortTerm() : meter.getMaximumMomentary(), -23.0, 0.1);
    }
}
