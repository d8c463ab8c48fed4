// The processor as a host drives it: layouts, bit-exact pass-through, the reset hand-over and a
// real-time-safe audio callback.

#include "processor/VelmoraAudioProcessor.h"
#include "support/AllocationGuard.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>

using namespace velmora;
using namespace velmora::test;

namespace
{
using Layout = juce::AudioProcessor::BusesLayout;

// One input bus and one output bus, which is all the tests ask for.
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
    // The layout is set before the preparation, so that prepareToPlay already finds the channel
    // count it has to work with. EXPECT reports a refused layout but still returns a processor.
    EXPECT_TRUE (processor->setBusesLayout (layoutOf (set, set)));
    processor->setRateAndBufferSizeDetails (rate, block);
    processor->prepareToPlay (rate, block);
    return processor;
}

/** Samples no meter should ever alter: NaN, infinities, denormals, extremes and noise. */
void fillWithHostileSamples (juce::AudioBuffer<float>& buffer, unsigned seed)
{
    // A fixed seed gives the same samples on every run, so a failure can be repeated.
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-1.5f, 1.5f);
    const float specials[] = { std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::denorm_min(),
                               -1.0e-40f,
                               std::numeric_limits<float>::max(),
                               -0.0f };

    // Every fifth sample is a special value and the rest is noise. The second channel runs one
    // special ahead: at sample 0 the first channel gets NaN and the second infinity, at sample 5
    // the first gets infinity. It takes 35 samples to go through all seven, so a block of one
    // sample holds only the first of them.
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            buffer.setSample (c, n, n % 5 == 0 ? specials[(static_cast<size_t> (n) / 5 + static_cast<size_t> (c)) % 7] : uniform (random));
}

/** Every value the processor publishes, each reader slot's peaks taken. */
std::vector<float> publishedValues (VelmoraAudioProcessor& processor)
{
    auto& s = processor.snapshot;
    // The three loudness readings belong to the whole signal, so they come once and ahead of the
    // per-channel values. A caller that prints an index can count from here.
    std::vector<float> published { s.momentary.load(), s.shortTerm.load(), s.integrated.load() };

    for (auto& channel : s.channels)
    {
        published.insert (published.end(), { channel.vu.load(), channel.ppm[0].load(), channel.ppm[1].load() });

        // Peaks are kept separately for each reader slot, so a bad value in one slot would be
        // missed if only another were read.
        for (int slot = 0; slot < readerSlotCount; ++slot)
            published.insert (published.end(),
                              { takePeak (channel.vuPeak[slot]), takePeak (channel.truePeak[slot]), takePeak (channel.ppmPeak[slot][0]),
                                takePeak (channel.ppmPeak[slot][1]) });
    }

    return published;
}

void process (VelmoraAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    // processBlock needs a MIDI buffer even for a processor that takes no MIDI; an empty one will
    // do.
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

// Sends the whole tone as a single block, which may be far longer than the 512 samples prepared by
// default. The tone is made for 48 kHz whatever rate the processor has, and it starts afresh with
// each call.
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
    struct Case
    {
        const char* name;
        Set input;
        Set output;
        bool accepted;
    };
    // Mono and stereo are taken only when both sides match. Matching alone is not enough, as 5.1,
    // LCR and disabled buses are refused even when equal.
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

    // Asking whether a layout is supported does not apply it, so one processor can serve all the
    // cases.
    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (layoutOf (c.input, c.output)), c.accepted) << c.name;
}

TEST (Processor, PassesEveryBlockThroughBitForBit)
{
    for (int channels : { 1, 2 })
    {
        // Prepared for 4096, the longest block below, so this test stays within what the host
        // announced.
        auto processor = preparedProcessor (channels, 44100.0, 4096);

        for (int samples : { 0, 1, 7, 64, 511, 4096 })
        {
            SCOPED_TRACE (testing::Message() << channels << " channels, " << samples << " samples");
            juce::AudioBuffer<float> buffer (channels, samples);
            fillWithHostileSamples (buffer, static_cast<unsigned> (samples));
            // A deep copy, taken before processing, as the processor works on the buffer in place.
            juce::AudioBuffer<float> original (buffer);

            process (*processor, buffer);

            // Compares bytes and not floats: NaN never equals itself, so an untouched sample would
            // fail, and -0.0 equals 0.0, so a lost sign would pass.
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
    // Kept in a variable because the other two display channels are compared with it exactly.
    const float leftTruePeak = takePeak (s.channels[0].truePeak[0]);
    // The tone has a peak of 0.25, so this shows that something was metered; three zeros would
    // also be equal.
    EXPECT_GT (leftTruePeak, 0.24f);
    EXPECT_EQ (takePeak (s.channels[1].truePeak[0]), leftTruePeak);
    EXPECT_EQ (takePeak (s.channels[2].truePeak[0]), leftTruePeak);
    EXPECT_EQ (s.channels[2].vu.load(), s.channels[0].vu.load());
}

TEST (Processor, BufferChannelZeroIsLeftAndOneIsRight)
{
    // Different tones and levels on the two buffer channels; every published reading of the left
    // display channel must come from buffer channel 0 and every one of the right from channel 1.
    // A steady sine of peak A reads A on both PPM ballistics and in true peak, 2A/pi on the VU needle.
    struct Case
    {
        const char* name;
        double amplitude[2];
        double frequency[2];
    };
    // The second case is the first with its channels swapped. Swapped inputs, or one channel
    // feeding both displays, would miss by a factor of four in level.
    const Case cases[] = {
        { "louder on channel 0", { 0.5, 0.125 }, { 1000.0, 2500.0 } },
        { "louder on channel 1", { 0.125, 0.5 }, { 2500.0, 1000.0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto processor = preparedProcessor (2, 48000.0);
        // Two seconds in blocks of 512. That makes 187 full blocks and a last one of 256, which is
        // why the block length is limited below.
        const int length = 96000, block = 512;
        const std::vector<float> tones[2] = { sine (48000.0, c.frequency[0], c.amplitude[0], length), sine (48000.0, c.frequency[1], c.amplitude[1], length) };

        for (int start = 0; start < length; start += block)
        {
            const int n = std::min (block, length - start);
            juce::AudioBuffer<float> buffer (2, n);

            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, tones[ch].data() + start, n);

            process (*processor, buffer);
        }

        auto& s = processor->snapshot;

        for (int ch = 0; ch < 2; ++ch)
        {
            SCOPED_TRACE (ch == 0 ? "left" : "right");
            auto& r = s.channels[ch];
            const double a = c.amplitude[ch];
            // For a peak of 0.5 the needle must read 1 / pi, about 0.318, within 0.0025. The
            // tolerances scale with the level, so the quiet channel is held to the same relative
            // accuracy.
            EXPECT_NEAR (r.vu.load(), 2.0 * a / pi, 0.005 * a);
            EXPECT_NEAR (r.ppm[ppmTypeOne].load(), a, 0.02 * a);
            EXPECT_NEAR (r.ppm[ppmTypeTwo].load(), a, 0.02 * a);

            // Both readers must get the peak, so taking it for one of them must not use it up for
            // the other.
            for (int slot : { editorReader, embeddedReader })
                EXPECT_NEAR (takePeak (r.truePeak[slot]), a, 0.005 * a) << "slot " << slot;
        }

        // The mid true peak is the louder input's.
        EXPECT_NEAR (takePeak (s.channels[2].truePeak[editorReader]), 0.5, 0.0025);
    }
}

TEST (Processor, ResetIsConsumedByTheNextBlockWithInputAndDroppedByPrepare)
{
    auto processor = preparedProcessor (2, 48000.0);
    // One second of tone in a single block, enough for the short-term loudness to leave -100, the
    // value shown while there is nothing to report.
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
    // An exact comparison is possible because no sample has passed that could move the needle.
    EXPECT_EQ (processor->snapshot.channels[0].vu.load(), vuBefore);

    // A buffer without channels meters nothing and leaves a request pending.
    processor->requestLoudnessReset();
    // A default buffer has neither channels nor samples.
    juce::AudioBuffer<float> noChannels;
    process (*processor, noChannels);
    EXPECT_TRUE (processor->resetRequested.load());

    processor->prepareToPlay (48000.0, 512);
    // Preparing starts afresh anyway, so a request from before it must not linger and clear the
    // new measurement at its first block.
    EXPECT_FALSE (processor->resetRequested.load());
}

TEST (Processor, PrepareAtRateZeroMetersAsFortyEightKilohertz)
{
    // Rate zero goes through both the host's details and prepareToPlay, as from a host that does
    // not know its rate yet.
    auto processor = preparedProcessor (2, 0.0);
    // The first 100 ms loudness block ends after exactly 4800 samples at 48 kHz.
    feedTone (*processor, 2, 4799);
    EXPECT_EQ (processor->snapshot.shortTerm.load(), -100.0f);
    feedTone (*processor, 2, 1);
    EXPECT_GT (processor->snapshot.shortTerm.load(), -100.0f);

    // Preparing again clears the loudness and also the peaks waiting in a reader slot.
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
    // A host may show these bus names to the user.
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
}

#if VELMORA_ALLOCATION_GUARD
// Proves that the guard notices a vector's allocation and both kinds of lock. Without this, the
// zero counts in the next test could just mean that nothing was being watched.
TEST (AllocationGuard, SeesAllocationsAndLocks)
{
    ASSERT_TRUE (AllocationGuard::isSupported());
    std::mutex mutex;
    // Counting starts here, after the standard mutex has been made.
    AllocationGuard guard;
    std::vector<int> v (100);
    {
        std::lock_guard<std::mutex> lock (mutex);
    }
    juce::CriticalSection section;
    {
        const juce::ScopedLock lock (section);
    }
    // Lower bounds only, since the libraries may allocate or lock more on their own account; the
    // one vector and the two locks are certain.
    EXPECT_GE (guard.allocations(), 1);
    EXPECT_GE (guard.locks(), 2);
}

TEST (Processor, AudioCallbackNeitherAllocatesNorLocks)
{
    ASSERT_TRUE (AllocationGuard::isSupported());

    for (int channels : { 1, 2 })
    {
        // Includes 1 Hz, so that any special path for extreme rates is watched as well as the
        // usual ones.
        for (double rate : { 1.0, 44100.0, 96000.0, 192000.0 })
        {
            auto processor = preparedProcessor (channels, rate, 4096);
            // All buffers are made and filled before the guard exists, because creating them
            // allocates.
            std::vector<juce::AudioBuffer<float>> buffers;

            for (int samples : { 4096, 1, 333, 0, 2048 })
            {
                buffers.emplace_back (channels, samples);
                fillWithHostileSamples (buffers.back(), static_cast<unsigned> (samples));
            }

            juce::MidiBuffer midi;
            // Leaves a request pending, so the first guarded block also runs the reset.
            processor->requestLoudnessReset();

            // The last step before the loop, so that only processBlock is counted.
            AllocationGuard guard;
            // Each round carries 4096 + 1 + 333 + 0 + 2048 = 6478 samples, and 20 rounds carry
            // 129560. Even at 192 kHz that is more than six loudness blocks of 100 ms, so the work
            // done at the end of such a block is covered too.
            for (int round = 0; round < 20; ++round)
                for (auto& buffer : buffers)
                    processor->processBlock (buffer, midi);

            EXPECT_EQ (guard.allocations(), 0) << channels << " channels at " << rate;
            EXPECT_EQ (guard.locks(), 0) << channels << " channels at " << rate;
        }
    }
}
#endif

TEST (Processor, AbsurdSampleRatesNeverPublishInfinityOrNaN)
{
    // A host may hand the plug-in any rate. Below 15 Hz one needle step per sample would be
    // unstable, below 3.4 kHz the weighting's shelf lies above the band and below 76 Hz its high
    // pass does: the readings mean little there, but every one of them stays a finite number.
    std::mt19937 random (11);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

    for (double rate : { 1.0, 10.0, 100.0, 3000.0 })
    {
        for (int channels : { 1, 2 })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, " << channels << " channels");
            auto processor = preparedProcessor (channels, rate, 64);
            // Twenty seconds of sound, but at least 40 blocks. At 3000 Hz that is 937 blocks; at
            // 100 Hz twenty seconds would be only 31, so the minimum of 40 applies.
            const int blocks = juce::jmax (40, static_cast<int> (rate * 20.0 / 64.0));

            for (int block = 0; block < blocks; ++block)
            {
                juce::AudioBuffer<float> buffer (channels, 64);

                // Noise, then a full-scale square at the highest frequency the rate carries, then a
                // constant: whatever the weighting does to the top or the bottom of the band.
                for (int c = 0; c < channels; ++c)
                    for (int n = 0; n < 64; ++n)
                        buffer.setSample (c, n, block < blocks / 3 ? noise (random) : (block < 2 * blocks / 3 ? (n % 2 == 0 ? 1.0f : -1.0f) : 1.0f));

                process (*processor, buffer);

                // Read after every block and not just at the end, since a value could be infinite
                // for a moment and recover.
                const auto published = publishedValues (*processor);

                // The index tells which reading failed, in the order publishedValues lists them: 0
                // to 2 are the loudness values, then the channels follow one by one.
                for (size_t i = 0; i < published.size(); ++i)
                    ASSERT_TRUE (std::isfinite (published[i])) << "value " << i << " after block " << block;
            }

            // The needle still moves: it is driven, not frozen.
            EXPECT_GT (processor->snapshot.channels[0].vu.load(), 0.1f);
        }
    }
}

TEST (Processor, SurvivesAHostThatNeverPreparesItOrSendsLongerBlocksThanItSaid)
{
    // Hosts that break the rules: audio before any preparation, and blocks past the size prepared.
    struct Case
    {
        bool prepared;
        int samples;
    };
    // 256 is exactly the size prepared and 257 the first length past it; 70000 is far beyond any
    // announced size. For the unprepared processor every length is unannounced.
    const Case cases[] = { { false, 1 }, { false, 512 }, { false, 70000 }, { true, 256 }, { true, 257 }, { true, 4096 }, { true, 70000 } };
    // Each processor is kept for all of its cases, so harm done by one block, such as a NaN left
    // in a filter, would still show after the next ones.
    const auto unprepared = std::make_unique<VelmoraAudioProcessor>();
    const auto prepared = preparedProcessor (2, 48000.0, 256);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.prepared ? "prepared for 256, " : "never prepared, ") << c.samples << " samples");
        auto& processor = c.prepared ? *prepared : *unprepared;
        juce::AudioBuffer<float> buffer (2, c.samples);
        // The blocks hold NaN, infinities and the largest float, so the finite readings demanded
        // below must hold for this input as well as for the unusual lengths.
        fillWithHostileSamples (buffer, static_cast<unsigned> (c.samples));
        const juce::AudioBuffer<float> original (buffer);

        process (processor, buffer);

        // Pass-through has to hold for the part of a block beyond the prepared size too, so the
        // whole length is compared.
        for (int channel = 0; channel < 2; ++channel)
            ASSERT_EQ (std::memcmp (buffer.getReadPointer (channel), original.getReadPointer (channel), sizeof (float) * static_cast<size_t> (c.samples)), 0);

        // ASSERT stops at the first bad value: the processor is reused, so later cases would
        // mostly repeat the same failure.
        for (float value : publishedValues (processor))
            ASSERT_TRUE (std::isfinite (value)) << value;
    }
}
