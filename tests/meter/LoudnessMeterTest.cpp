// Loudness against ITU-R BS.1770 / EBU R128 and the synthesisable cases of EBU Tech 3341.

#include "meter/LoudnessMeter.h"
#include "meter/SlidingLoudness.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace velmora;
using namespace velmora::test;

namespace
{
/** One stretch of a programme: a stereo (or mono) sine at a peak level in dBFS, or silence. */
struct Segment
{
    double seconds;
    double levelDbfs; // below -200: silence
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

/** Power gain of the K-weighting at a frequency for a 48 kHz stream, from the two filters of
    the BS.1770 table (high shelf, then the high pass with numerator 1, -2, 1). */
double kWeightingPowerGain (double frequency)
{
    const auto z = std::polar (1.0, -2.0 * pi * frequency / 48000.0); // one sample of delay
    const auto stage = [z] (double b0, double b1, double b2, double a1, double a2) { return (b0 + b1 * z + b2 * z * z) / (1.0 + a1 * z + a2 * z * z); };

    const auto shelf = stage (1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585);
    const auto highPass = stage (1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621);
    return std::norm (shelf * highPass);
}

/** Loudness of a steady sine of peak amplitude A on both channels: each has mean square A^2 / 2. */
double stereoSineLoudness (double amplitude, double frequency)
{
    return -0.691 + 10.0 * std::log10 (2.0 * amplitude * amplitude / 2.0 * kWeightingPowerGain (frequency));
}

/** The peak amplitude of a stereo sine that reads a given loudness. */
double stereoSineAmplitudeFor (double lufs, double frequency) { return std::sqrt (std::pow (10.0, (lufs + 0.691) / 10.0) / kWeightingPowerGain (frequency)); }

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
    struct Case
    {
        double rate;
        bool stereo;
        double levelDbfs;
        double expected;
    };
    const Case cases[] = {
        { 48000.0, true, -23.0, -23.0 },  { 44100.0, true, -23.0, -23.0 },  { 96000.0, true, -23.0, -23.0 }, { 192000.0, true, -23.0, -23.0 },
        { 48000.0, false, -23.0, -26.0 }, { 44100.0, false, -23.0, -26.0 }, { 48000.0, true, -33.0, -33.0 }, // Tech 3341 case 2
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
    struct Case
    {
        const char* name;
        std::vector<Segment> programme;
        double integrated;
    };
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

TEST (LoudnessMeter, KWeightingOfTheReferenceToneMatchesItsOffset)
{
    // The -0.691 of the loudness formula cancels the K-weighting's gain near 1 kHz, so that a
    // stereo sine reads its peak level in dBFS as LUFS. Two decimals of agreement are enough for
    // the yardstick of the cases below.
    EXPECT_NEAR (stereoSineLoudness (fromDecibels (-23.0), 997.0), -23.0, 0.01);
    EXPECT_NEAR (stereoSineLoudness (fromDecibels (-23.0), 1000.0), -23.0, 0.01);
}

TEST (LoudnessMeter, MomentaryAndShortTermWindowsHoldExactlyFourAndThirtyBlocks)
{
    // A burst of whole 100 ms blocks (a 1 kHz tone fits 100 periods into each) after 3 s of silence,
    // read at a block boundary some blocks after its end. A window of n blocks then holds b burst
    // blocks and reads the burst's loudness plus 10 log10 (b / n): a 300 ms burst just ended reads
    // 1.25 dB under it on the momentary window, where a three-block window would read it all.
    struct Case
    {
        int burstBlocks;
        int blocksAfter;
    };
    const Case cases[] = { { 3, 0 }, { 3, 1 }, { 2, 0 }, { 4, 0 }, { 4, 1 }, { 4, 3 }, { 5, 0 }, { 29, 0 }, { 30, 0 }, { 30, 2 }, { 31, 1 } };

    const double rate = 48000.0, amplitude = 0.1;
    const int block = 4800;
    const double burst = stereoSineLoudness (amplitude, 1000.0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.burstBlocks << " burst blocks, read " << c.blocksAfter << " blocks after");
        LoudnessMeter meter;
        meter.prepare (rate);
        meter.reset();

        const auto silence = [&meter] (int samples) {
            for (int n = 0; n < samples; ++n)
                meter.process (0.0, 0.0);
        };
        silence (30 * block);

        for (int n = 0; n < c.burstBlocks * block; ++n)
        {
            const auto x = static_cast<double> (static_cast<float> (amplitude * std::sin (2.0 * pi * 1000.0 * n / rate)));
            meter.process (x, x);
        }

        silence (c.blocksAfter * block);

        const auto inWindow = [&c] (int length) { return std::min (length, c.blocksAfter + c.burstBlocks) - std::min (length, c.blocksAfter); };
        const double momentary = burst + 10.0 * std::log10 (inWindow (4) / 4.0);
        const double shortTerm = burst + 10.0 * std::log10 (inWindow (30) / 30.0);
        // The filters' transients at the burst's edges move the readings by less than 0.001 LU.
        EXPECT_NEAR (meter.getMomentary(), momentary, 0.005);
        EXPECT_NEAR (meter.getShortTerm(), shortTerm, 0.005);
    }
}

TEST (LoudnessMeter, IntegratedLoudnessIsTheCentreOfTheBinTheBlocksFallIn)
{
    // The gating histogram has 800 bins of 0.1 LU from -70 LUFS; a block of loudness L counts in bin
    // trunc ((L + 70) * 10), and the integrated loudness is computed from bin centres. A steady tone
    // puts every block into one bin, so it reads that bin's centre: a tone at -23.04 LUFS lies in
    // the bin from -23.1 to -23.0 and reads -23.05 (the bin above would read -22.95).
    struct Case
    {
        double lufs;
        double binCentre;
    };
    const Case cases[] = { { -23.04, -23.05 }, { -18.02, -18.05 }, { -40.43, -40.45 }, { -5.01, -5.05 }, { -31.17, -31.15 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lufs);
        const double amplitude = stereoSineAmplitudeFor (c.lufs, 997.0);
        LoudnessMeter meter;
        meter.prepare (48000.0);
        meter.reset();

        for (int n = 0; n < 10 * 48000; ++n)
        {
            const auto x = static_cast<double> (static_cast<float> (amplitude * std::sin (2.0 * pi * 997.0 * n / 48000.0)));
            meter.process (x, x);

            // Every momentary reading stays well inside the bin (within 0.002 LU of the tone's loudness).
            if (n % 4800 == 4799 && n >= 4 * 4800)
            {
                ASSERT_NEAR (meter.getMomentary(), c.lufs, 0.005) << "at sample " << n;
            }
        }

        EXPECT_NEAR (meter.getIntegrated(), c.binCentre, 0.005);
    }
}

TEST (LoudnessMeter, BlocksAreTheNearestWholeNumberOfSamplesToOneTenthOfASecond)
{
    struct Case
    {
        double rate;
        int block;
    };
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
    struct Case
    {
        double burstSeconds;
        bool shortTerm;
        int offsetSamples;
    };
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
