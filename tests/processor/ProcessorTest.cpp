// The processor as a host drives it: layouts, bit-exact pass-through, the reset hand-over and a
// real-time-safe audio callback.

#include "processor/VelmoraAudioProcessor.h"
#include "support/AllocationGuard.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <mutex>
#include <random>

using namespace velmora;
using namespace velmora::test;

namespace
{
    using Layout = juce::AudioProcessor::BusesLayout;

    Layout layoutOf (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
    {
        Layout layout;
        layout.inputBuses.add (input);
        layout.outputBuses.add (output);
        return layout;
    }

    /** A processor set up as a host would for a channel count and rate. */
    std::unique_ptr<VelmoraAudioProcessor> preparedProcessor (int channels, double rate, int block = 512)
    {
        auto processor = std::make_unique<VelmoraAudioProcessor>();
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        EXPECT_TRUE (processor->setBusesLayout (layoutOf (set, set)));
        processor->setRateAndBufferSizeDetails (rate, block);
        processor->prepareToPlay (rate, block);
        return processor;
    }

    /** Samples no meter should ever alter: NaN, infinities, denormals, extremes and noise. */
    void fillWithHostileSamples (juce::AudioBuffer<float>& buffer, unsigned seed)
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> uniform (-1.5f, 1.5f);
        const float specials[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                   -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min(),
                                   -1.0e-40f, std::numeric_limits<float>::max(), -0.0f };

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                buffer.setSample (c, n, n % 5 == 0 ? specials[(static_cast<size_t> (n) / 5 + static_cast<size_t> (c)) % 7] : uniform (random));
    }

    void process (VelmoraAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    void feedTone (VelmoraAudioProcessor& processor, int channels, int samples, double amplitude = 0.25)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        const auto tone = sine (48000.0, 1000.0, amplitude, samples);

        for (int c = 0; c < channels; ++c)
            buffer.copyFrom (c, 0, tone.data(), samples);

        process (processor, buffer);
    }
}

TEST (Processor, AcceptsOnlyMatchingMonoAndStereoLayouts)
{
    using Set = juce::AudioChannelSet;
    struct Case { const char* name; Set input; Set output; bool accepted; };
    const Case cases[] = {
        { "mono", Set::mono(), Set::mono(), true },
        { "stereo", Set::stereo(), Set::stereo(), true },
        { "stereo in, mono out", Set::stereo(), Set::mono(), false },
        { "mono in, stereo out", Set::mono(), Set::stereo(), false },
        { "5.1", Set::create5point1(), Set::create5point1(), false },
        { "LCR", Set::createLCR(), Set::createLCR(), false },
        { "disabled", Set::disabled(), Set::disabled(), false },
    };

    VelmoraAudioProcessor processor;

    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (layoutOf (c.input, c.output)), c.accepted) << c.name;
}

TEST (Processor, PassesEveryBlockThroughBitForBit)
{
    for (int channels : { 1, 2 })
    {
        auto processor = preparedProcessor (channels, 44100.0, 4096);

        for (int samples : { 0, 1, 7, 64, 511, 4096 })
        {
            SCOPED_TRACE (testing::Message() << channels << " channels, " << samples << " samples");
            juce::AudioBuffer<float> buffer (channels, samples);
            fillWithHostileSamples (buffer, static_cast<unsigned> (samples));
            juce::AudioBuffer<float> original (buffer);

            process (*processor, buffer);

            for (int c = 0; c < channels; ++c)
                EXPECT_EQ (std::memcmp (buffer.getReadPointer (c), original.getReadPointer (c), sizeof (float) * static_cast<size_t> (samples)), 0);
        }
    }
}

TEST (Processor, MonoTrackMirrorsTheLeftChannel)
{
    auto processor = preparedProcessor (1, 48000.0);
    EXPECT_EQ (processor->inputChannels.load(), 1);
    feedTone (*processor, 1, 9600);

    auto& s = processor->snapshot;
    const float leftTruePeak = takePeak (s.channels[0].truePeak[0]);
    EXPECT_GT (leftTruePeak, 0.24f);
    EXPECT_EQ (takePeak (s.channels[1].truePeak[0]), leftTruePeak);
    EXPECT_EQ (takePeak (s.channels[2].truePeak[0]), leftTruePeak);
    EXPECT_EQ (s.channels[2].vu.load(), s.channels[0].vu.load());
}

TEST (Processor, ResetIsConsumedByTheNextBlockWithInputAndDroppedByPrepare)
{
    auto processor = preparedProcessor (2, 48000.0);
    feedTone (*processor, 2, 48000);
    ASSERT_GT (processor->snapshot.shortTerm.load(), -100.0f);
    const float vuBefore = processor->snapshot.channels[0].vu.load();

    // Requested while the host is stopped: nothing happens until a block arrives.
    processor->requestLoudnessReset();
    EXPECT_GT (processor->snapshot.shortTerm.load(), -100.0f);

    // A block of zero samples consumes it: loudness is cleared, every other reading stays.
    juce::AudioBuffer<float> empty (2, 0);
    process (*processor, empty);
    EXPECT_FALSE (processor->resetRequested.load());
    EXPECT_EQ (processor->snapshot.shortTerm.load(), -100.0f);
    EXPECT_EQ (processor->snapshot.momentary.load(), -100.0f);
    EXPECT_EQ (processor->snapshot.integrated.load(), -100.0f);
    EXPECT_EQ (processor->snapshot.channels[0].vu.load(), vuBefore);

    // A buffer without channels meters nothing and leaves a request pending.
    processor->requestLoudnessReset();
    juce::AudioBuffer<float> noChannels;
    process (*processor, noChannels);
    EXPECT_TRUE (processor->resetRequested.load());

    processor->prepareToPlay (48000.0, 512);
    EXPECT_FALSE (processor->resetRequested.load());
}

TEST (Processor, PrepareAtRateZeroMetersAsFortyEightKilohertz)
{
    auto processor = preparedProcessor (2, 0.0);
    // The first 100 ms loudness block ends after exactly 4800 samples at 48 kHz.
    feedTone (*processor, 2, 4799);
    EXPECT_EQ (processor->snapshot.shortTerm.load(), -100.0f);
    feedTone (*processor, 2, 1);
    EXPECT_GT (processor->snapshot.shortTerm.load(), -100.0f);

    processor->prepareToPlay (0.0, 512);
    EXPECT_EQ (processor->snapshot.shortTerm.load(), -100.0f);
    EXPECT_EQ (takePeak (processor->snapshot.channels[0].vuPeak[1]), 0.0f);
}

TEST (Processor, PresentsItselfAsAnEffectWithoutMidiTailOrPrograms)
{
    VelmoraAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Velmora");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
}

#if VELMORA_ALLOCATION_GUARD
TEST (AllocationGuard, SeesAllocationsAndLocks)
{
    ASSERT_TRUE (AllocationGuard::isSupported());
    std::mutex mutex;
    AllocationGuard guard;
    std::vector<int> v (100);
    { std::lock_guard<std::mutex> lock (mutex); }
    juce::CriticalSection section;
    { const juce::ScopedLock lock (section); }
    EXPECT_GE (guard.allocations(), 1);
    EXPECT_GE (guard.locks(), 2);
}

TEST (Processor, AudioCallbackNeitherAllocatesNorLocks)
{
    ASSERT_TRUE (AllocationGuard::isSupported());

    for (int channels : { 1, 2 })
    {
        for (double rate : { 44100.0, 96000.0, 192000.0 })
        {
            auto processor = preparedProcessor (channels, rate, 4096);
            std::vector<juce::AudioBuffer<float>> buffers;

            for (int samples : { 4096, 1, 333, 0, 2048 })
            {
                buffers.emplace_back (channels, samples);
                fillWithHostileSamples (buffers.back(), static_cast<unsigned> (samples));
            }

            juce::MidiBuffer midi;
            processor->requestLoudnessReset();

            AllocationGuard guard;
            for (int round = 0; round < 20; ++round)
                for (auto& buffer : buffers)
                    processor->processBlock (buffer, midi);

            EXPECT_EQ (guard.allocations(), 0) << channels << " channels at " << rate;
            EXPECT_EQ (guard.locks(), 0) << channels << " channels at " << rate;
        }
    }
}
#endif
