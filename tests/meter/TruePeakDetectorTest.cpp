// True peak against known inter-sample peaks, the rate configurations, and the vector kernels
// against the scalar reference.

#include "meter/TruePeakDetector.h"
#include "meter/TruePeakKernels.h"
#include "TruePeakReference.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

using namespace velmora;
using namespace velmora::test;

namespace
{
/** Highest per-sample reading once the filters have filled (after the first 0.1 s). */
double settledTruePeak (double rate, const std::vector<float>& signal)
{
    TruePeakDetector detector;
    detector.prepare (rate);
    double peak = 0.0;
    // The filters start from silence, and the abrupt start of a tone can ring above its level and
    // pass for a peak. At 48 kHz the first 4800 readings are dropped, though those samples still
    // run through the detector; a signal no longer than that returns 0.
    const size_t fill = static_cast<size_t> (rate * 0.1);

    for (size_t n = 0; n < signal.size(); ++n)
    {
        const double reading = detector.processSample (signal[n]);

        if (n >= fill)
            peak = std::max (peak, reading);
    }

    return peak;
}

// The tolerance is absolute up to a magnitude of 1 and relative above it: with 4e-6, an expected
// 0.01 may be off by 4e-6 and an expected 2 by 8e-6. A tolerance of 0 demands equality, and a NaN
// on either side fails.
bool closeEnough (float actual, float expected, float relativeTolerance)
{
    return std::abs (actual - expected) <= relativeTolerance * std::max (1.0f, std::abs (expected));
}

/** Whether a kernel left the whole detector state as the reference did: ring positions, both
    mirrored rings (both halves) and the last two oversampled values. The first ring holds
    inputs, so it must match exactly; the second holds filtered values, which vector kernels
    may round differently. */
testing::AssertionResult sameState (const TruePeakState& actual, const TruePeakState& expected, float relativeTolerance)
{
    if (actual.firstPosition != expected.firstPosition || actual.secondPosition != expected.secondPosition)
        return testing::AssertionFailure() << "ring positions " << actual.firstPosition << "/" << actual.secondPosition << " instead of "
                                           << expected.firstPosition << "/" << expected.secondPosition;

    if (std::memcmp (actual.firstRing, expected.firstRing, sizeof (actual.firstRing)) != 0)
        return testing::AssertionFailure() << "first ring differs";

    for (size_t i = 0; i < std::size (actual.secondRing); ++i)
        if (! closeEnough (actual.secondRing[i], expected.secondRing[i], relativeTolerance))
            return testing::AssertionFailure() << "second ring [" << i << "] " << actual.secondRing[i] << " instead of " << expected.secondRing[i];

    // The last two values carry over into the next block's first peak estimate, so an error here
    // need not show in this block's readings.
    if (! closeEnough (actual.previous, expected.previous, relativeTolerance))
        return testing::AssertionFailure() << "previous " << actual.previous << " instead of " << expected.previous;

    if (! closeEnough (actual.beforePrevious, expected.beforePrevious, relativeTolerance))
        return testing::AssertionFailure() << "beforePrevious " << actual.beforePrevious << " instead of " << expected.beforePrevious;

    return testing::AssertionSuccess();
}
}

TEST (TruePeakDetector, ReadsKnownInterSamplePeaksWithinOneHundredthOfADecibel)
{
    struct Case
    {
        const char* name;
        // Used only when frequency is 0, so that a case can follow the rate: 0.25 becomes 12 kHz
        // at 48 kHz and 48 kHz at 192 kHz.
        double frequencyOverRate;
        double frequency;
        double amplitude;
        double phase;
        double expectedDb;
    };
    const Case cases[] = {
        { "fs/4 at 45 degrees (samples at -3.01 dBFS)", 0.25, 0.0, 1.0, pi / 4.0, 0.0 },
        { "997 Hz at half scale", 0.0, 997.0, 0.5, 0.0, -6.0206 },
        { "0.45 fs at full scale", 0.45, 0.0, 1.0, 0.3, 0.0 },
    };

    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.name << " at " << rate << " Hz");
            const double frequency = c.frequency > 0.0 ? c.frequency : c.frequencyOverRate * rate;
            const auto signal = sine (rate, frequency, c.amplitude, samplesFor (rate, 0.5), c.phase);
            EXPECT_NEAR (decibels (settledTruePeak (rate, signal)), c.expectedDb, 0.01);
        }
    }
}

TEST (TruePeakDetector, SamplePeaksOfTheQuarterRateToneReallyAreThreeDecibelsDown)
{
    // This tone advances 90 degrees per sample, so from 45 degrees every sample is plus or minus
    // 0.7071, which is -3.01 dB. The 0 dB expected of the same tone in the test above can only
    // come from between the samples.
    const auto signal = sine (48000.0, 12000.0, 1.0, 4800, pi / 4.0);
    const float samplePeak = *std::max_element (signal.begin(), signal.end());
    EXPECT_NEAR (decibels (samplePeak), -3.01, 0.01);
}

TEST (TruePeakDetector, ChoosesItsConfigurationByRateAtTheBoundaries)
{
    struct Case
    {
        double rate;
        bool firstStage;
        int taps;
        int phases;
    };
    // Both limits are inclusive: 50000 still gets 256 taps and 100000 still has the first stage.
    // In the reference that stage turns each sample into two values, and each value yields one per
    // phase, so 48 kHz gives 2 x 4 = 8 values per sample and 192 kHz gives 2.
    const Case cases[] = {
        { 44100.0, true, 256, 4 }, { 50000.0, true, 256, 4 },  { 50001.0, true, 64, 4 },   { 96000.0, true, 64, 4 },
        { 100000.0, true, 64, 4 }, { 100001.0, false, 64, 2 }, { 192000.0, false, 64, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        TruePeakDetector detector;
        detector.prepare (c.rate);
        EXPECT_EQ (detector.getState().firstStageOn, c.firstStage);
        EXPECT_EQ (detector.getState().tapCount, c.taps);
        EXPECT_EQ (detector.getState().phaseCount, c.phases);
    }
}

TEST (TruePeakDetector, AStepFromSilenceRingsAboveItsFinalLevel)
{
    std::vector<float> step (4800, 0.0f);
    std::fill (step.begin() + 1000, step.end(), 0.5f);

    TruePeakDetector detector;
    detector.prepare (48000.0);
    const double peak = detector.processBlock (step.data(), static_cast<int> (step.size()));
    // No sample exceeds 0.5; the rest is overshoot from the filters, about 14 % of the step.
    EXPECT_NEAR (peak, 0.57, 0.02);
}

TEST (TruePeakDetector, ReportsThePeakAboutHalfTheFirstFilterLaterAndStartsClean)
{
    std::vector<float> impulse (400, 0.0f);
    impulse[10] = 1.0f;

    TruePeakDetector detector;
    detector.prepare (48000.0);
    std::vector<float> perSample (impulse.size());

    for (size_t n = 0; n < impulse.size(); ++n)
        perSample[n] = detector.processSample (impulse[n]);

    // The 0.5 threshold passes over the smaller ripples ahead of the main peak.
    const auto first = std::find_if (perSample.begin(), perSample.end(), [] (float v) { return v > 0.5f; });
    ASSERT_NE (first, perSample.end());
    // Accepts 128 to 136 samples after the impulse. Half of the first filter's 256 taps gives 128;
    // the second ring advances twice per input sample, so a delay there counts half.
    EXPECT_NEAR (static_cast<double> (first - perSample.begin() - 10), 128 + 4, 4);

    detector.reset();
    EXPECT_EQ (detector.processSample (0.0f), 0.0f);
}

TEST (TruePeakDetector, EveryKernelMatchesTheSampleBySampleReference)
{
    // The fixed seed repeats the same noise on each run with a given standard library, so a
    // failing sample can be found again.
    std::mt19937 random (1234);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<float> noise (9000);

    for (auto& x : noise)
        x = uniform (random);

    // The scalar kernel must agree bit for bit; vector kernels sum in another order and may fuse
    // multiply-adds, so they may differ in the last bits of a float.
    struct Kernel
    {
        const char* name;
        TruePeakKernel kernel;
        float relativeTolerance;
    };
    std::vector<Kernel> kernels { { "scalar", truePeakKernelScalar(), 0.0f } };

    if (truePeakKernelSse2() != nullptr)
        kernels.push_back ({ "sse2", truePeakKernelSse2(), 4e-6f });

    // AVX2 code stops the program with an illegal instruction on a processor that lacks it, so
    // this kernel joins only when its name is the one reported.
    if (std::string (truePeakKernelName()) == "avx2+fma")
        kernels.push_back ({ "avx2+fma", truePeakKernelAvx2(), 4e-6f });

    // One rate for each configuration: 256 taps, 64 taps and no first stage.
    for (double rate : { 48000.0, 96000.0, 192000.0 })
    {
        TruePeakDetector prepared;
        prepared.prepare (rate);

        for (const auto& k : kernels)
        {
            SCOPED_TRACE (testing::Message() << k.name << " at " << rate << " Hz");
            // Both states are copies of one freshly prepared state that never processes anything,
            // so no kernel inherits another's history.
            TruePeakState reference = prepared.getState();
            TruePeakState fast = prepared.getState();
            std::vector<float> expected (noise.size()), actual (noise.size());
            float referenceMax = 0.0f, fastMax = 0.0f;

            // Uneven blocks, so runs end at every kind of boundary.
            for (size_t start = 0, block = 1; start < noise.size(); start += block, block = block * 3 % 701 + 1)
            {
                // Block lengths go 1, 4, 13, 40, 121, 364, 392 and so on, within 1 to 701; the
                // last is cut to what remains.
                const int n = static_cast<int> (std::min (block, noise.size() - start));
                referenceMax = std::max (referenceMax, truePeakReferenceBlock (reference, noise.data() + start, n, expected.data() + start));
                fastMax = std::max (fastMax, k.kernel (fast, noise.data() + start, n, actual.data() + start));
                // Checked after each block, so that a failure names the block where the states
                // first part.
                ASSERT_TRUE (sameState (fast, reference, k.relativeTolerance)) << "after the block at " << start;
            }

            for (size_t n = 0; n < noise.size(); ++n)
                ASSERT_NEAR (actual[n], expected[n], k.relativeTolerance * std::max (1.0f, expected[n])) << "sample " << n;

            EXPECT_NEAR (fastMax, referenceMax, k.relativeTolerance * referenceMax);
        }
    }
}
