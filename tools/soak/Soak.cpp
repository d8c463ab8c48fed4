// The soak: hours of varied programme through the processor, as fast as the machine runs it, with
// the host's habits on the way (blocks of every size, parameter changes, loudness resets, new
// preparations, mono and stereo), checking every value the processor publishes. A second processor
// plays a steady tone all the while, whose integrated loudness must still read the truth at the end.
//
//     velmora_soak [--hours-48k H] [--hours-192k H] [--seed N]     (default 24 and 6 hours)
//
// Prints its figures and exits with 1 when a check fails.

#include "Programme.h"

#include "processor/VelmoraAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cinttypes>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

using velmora::VelmoraAudioProcessor;
using velmora::soak::Programme;

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double toneDbfs = -23.05; // in the middle of a 0.1 LU bin of the integrated loudness
constexpr double toneHz = 1000.0;
constexpr int largestBlock = 4096;

/** Resident memory of this process in KiB. */
long residentKib()
{
    long pages = 0, resident = 0;

    if (FILE* f = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;

        std::fclose (f);
    }

    return resident * 4;
}

/** Loudness of a stereo sine of `dbfs` peak at 1 kHz after ITU-R BS.1770: its power through the
    K-weighting, with the recommendation's own 48 kHz filter coefficients, less 0.691. */
double toneLoudness (double dbfs)
{
    const auto response = [] (const double (&b)[3], const double (&a)[3], double hz) {
        const auto z = std::polar (1.0, -2.0 * pi * hz / 48000.0);
        return std::abs ((b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z));
    };
    const double shelfB[3] = { 1.53512485958697, -2.69169618940638, 1.19839281085285 };
    const double shelfA[3] = { 1.0, -1.69065929318241, 0.73248077421585 };
    const double passB[3] = { 1.0, -2.0, 1.0 };
    const double passA[3] = { 1.0, -1.99004745483398, 0.99007225036621 };
    const double gain = response (shelfB, shelfA, toneHz) * response (passB, passA, toneHz);
    const double amplitude = std::pow (10.0, dbfs / 20.0);
    return 10.0 * std::log10 (2.0 * 0.5 * amplitude * amplitude * gain * gain) - 0.691;
}

/** Every value a processor publishes, read as its displays read them. */
struct PublishedCheck
{
    std::int64_t values = 0, bad = 0;
    double largest = 0.0;

    void read (VelmoraAudioProcessor& processor)
    {
        auto& s = processor.snapshot;

        for (auto& channel : s.channels)
        {
            see (channel.vu.load());
            see (channel.ppm[velmora::ppmTypeOne].load());
            see (channel.ppm[velmora::ppmTypeTwo].load());

            for (int slot = 0; slot < velmora::readerSlotCount; ++slot)
            {
                see (velmora::takePeak (channel.vuPeak[slot]));
                see (velmora::takePeak (channel.truePeak[slot]));
                see (velmora::takePeak (channel.ppmPeak[slot][velmora::ppmTypeOne]));
                see (velmora::takePeak (channel.ppmPeak[slot][velmora::ppmTypeTwo]));
            }
        }

        for (auto* loudness : { &s.momentary, &s.shortTerm, &s.integrated })
        {
            const float value = loudness->load();
            ++values;
            bad += std::isfinite (value) ? 0 : 1;
        }
    }

    void see (float value)
    {
        ++values;

        // A needle may swing a little below its rest on the way back; it must always be a number.
        if (! std::isfinite (value))
            ++bad;
        else
            largest = std::max (largest, static_cast<double> (std::abs (value)));
    }
};

struct Host
{
    VelmoraAudioProcessor processor;
    int channels = 2;

    void prepare (double rate, int channelCount, int maximumBlock)
    {
        const auto set = channelCount == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);

        processor.releaseResources();
        processor.setBusesLayout (layout);
        processor.setRateAndBufferSizeDetails (rate, maximumBlock);
        processor.prepareToPlay (rate, maximumBlock);
        channels = channelCount;
    }
};

struct Counts
{
    std::int64_t blocks = 0, samples = 0, parameterChanges = 0, resets = 0, prepares = 0, monoPrepares = 0;
};

/** One soak at one sample rate: the varied programme through one processor and the steady tone
    through another, block by block, with the host's events on the way. */
class Soak
{
public:
    Soak (double sampleRate, double hours, std::uint32_t seed)
        : rate (sampleRate), total (static_cast<std::int64_t> (std::llround (hours * 3600.0 * rate))), random (seed), programme (rate, seed + 1)
    {
        varied.prepare (rate, 2, largestBlock);
        steady.prepare (rate, 2, largestBlock);

        // The tone as a table of one second: a whole number of periods, so it repeats exactly.
        toneTable.resize (static_cast<size_t> (rate));
        for (size_t n = 0; n < toneTable.size(); ++n)
            toneTable[n] = static_cast<float> (std::pow (10.0, toneDbfs / 20.0) * std::sin (2.0 * pi * toneHz * static_cast<double> (n) / rate));
    }

    /** Plays it all; false when a check failed. */
    bool run()
    {
        // One block first, so that memory is sampled with everything in place.
        residentBefore = residentLargest = residentKib();
        started = std::chrono::steady_clock::now();
        std::int64_t nextHour = static_cast<std::int64_t> (3600.0 * rate);

        while (counts.samples < total)
        {
            const int size = hostEvents (blockSize());
            playVaried (size);
            playSteady (size);
            counts.samples += size;
            ++counts.blocks;

            if (counts.samples >= nextHour)
            {
                reportHour();
                nextHour += static_cast<std::int64_t> (3600.0 * rate);
            }
        }

        return finish();
    }

private:
    double rate;
    std::int64_t total;
    std::mt19937 random;
    std::uniform_real_distribution<double> uniform { 0.0, 1.0 };
    Host varied, steady;
    Programme programme;
    std::vector<float> toneTable;
    size_t tonePosition = 0;

    juce::AudioBuffer<float> variedBuffer { 2, largestBlock }, steadyBuffer { 2, largestBlock };
    std::vector<float> unused = std::vector<float> (largestBlock); // the right channel of the programme while the track is mono
    juce::MidiBuffer midi;
    PublishedCheck variedCheck, steadyCheck;
    Counts counts;
    int maximumBlock = largestBlock;

    long residentBefore = 0, residentLargest = 0;
    std::chrono::steady_clock::time_point started;

    /** Mostly a host's usual buffers, sometimes any size at all, now and then a single sample. */
    int blockSize()
    {
        const double pick = uniform (random);
        const int size = pick < 0.6 ? (32 << (random() % 8)) : pick < 0.99 ? 1 + static_cast<int> (random() % static_cast<unsigned> (maximumBlock)) : 1;
        return static_cast<int> (std::min<std::int64_t> ({ size, maximumBlock, total - counts.samples }));
    }

    /** Parameter changes, loudness resets and new preparations, each at random with a mean
        spacing in samples of programme; returns the block's size, cut to a new preparation's. */
    int hostEvents (int size)
    {
        const double parameterEvery = 10.0 * rate, resetEvery = 300.0 * rate, prepareEvery = 1800.0 * rate;
        const double chance = static_cast<double> (size);

        if (uniform (random) < chance / parameterEvery)
        {
            const auto parameters = varied.processor.getParameters();
            const auto steadyParameters = steady.processor.getParameters();
            auto* parameter = parameters[static_cast<int> (random() % static_cast<unsigned> (parameters.size()))];
            parameter->setValueNotifyingHost (static_cast<float> (uniform (random)));
            steadyParameters[static_cast<int> (random() % static_cast<unsigned> (steadyParameters.size()))]->setValueNotifyingHost (
                static_cast<float> (uniform (random)));
            ++counts.parameterChanges;
        }

        if (uniform (random) < chance / resetEvery)
        {
            varied.processor.requestLoudnessReset();
            ++counts.resets;
        }

        if (uniform (random) < chance / prepareEvery)
        {
            const int channels = uniform (random) < 0.25 ? 1 : 2;
            maximumBlock = 64 << (random() % 7);
            varied.prepare (rate, channels, maximumBlock);
            ++counts.prepares;
            counts.monoPrepares += channels == 1 ? 1 : 0;
            size = std::min (size, maximumBlock);
        }

        return size;
    }

    void playVaried (int size)
    {
        variedBuffer.setSize (varied.channels, size, false, false, true);
        float* right = varied.channels == 2 ? variedBuffer.getWritePointer (1) : unused.data();
        programme.render (variedBuffer.getWritePointer (0), right, size);
        varied.processor.processBlock (variedBuffer, midi);
        variedCheck.read (varied.processor);
    }

    void playSteady (int size)
    {
        steadyBuffer.setSize (2, size, false, false, true);
        for (int n = 0; n < size; ++n)
        {
            const float x = toneTable[tonePosition];
            tonePosition = tonePosition + 1 == toneTable.size() ? 0 : tonePosition + 1;
            steadyBuffer.setSample (0, n, x);
            steadyBuffer.setSample (1, n, x);
        }

        steady.processor.processBlock (steadyBuffer, midi);
        steadyCheck.read (steady.processor);
    }

    double secondsSinceStart() const { return std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count(); }

    void reportHour()
    {
        residentLargest = std::max (residentLargest, residentKib());
        std::printf ("  %6.2f h played, %5.0f s, %6.1f MiB resident\n", static_cast<double> (counts.samples) / rate / 3600.0, secondsSinceStart(),
                     static_cast<double> (residentKib()) / 1024.0);
        std::fflush (stdout);
    }

    /** Prints the figures and runs the checks. */
    bool finish()
    {
        const double seconds = secondsSinceStart();
        const long residentAfter = residentKib();
        residentLargest = std::max (residentLargest, residentAfter);
        const double integrated = steady.processor.snapshot.integrated.load();
        const double truth = toneLoudness (toneDbfs);
        const double error = std::abs (integrated - truth);
        const double played = static_cast<double> (counts.samples) / rate;
        const double largestPublished = std::max (variedCheck.largest, steadyCheck.largest);
        const auto bad = variedCheck.bad + steadyCheck.bad;
        const auto int64Max = static_cast<double> (std::numeric_limits<std::int64_t>::max());
        // The steady tone's loudness is never reset: one histogram count for each 100 ms block at most.
        const auto histogramCounts = counts.samples / static_cast<std::int64_t> (std::llround (rate * 0.1));

        std::printf ("soak at %.0f Hz: %.2f h of programme in %.0f s of wall time (%.0f times real time)\n", rate, played / 3600.0, seconds, played / seconds);
        std::printf ("  host events: %" PRId64 " blocks of 1 to %d samples, %" PRId64 " parameter changes, %" PRId64 " loudness resets, %" PRId64
                     " new preparations (%" PRId64 " mono)\n",
                     counts.blocks, largestBlock, counts.parameterChanges, counts.resets, counts.prepares, counts.monoPrepares);
        std::printf ("  published values read: %" PRId64 ", not finite: %" PRId64 "; largest published value %.4g (%+.1f dB)\n",
                     variedCheck.values + steadyCheck.values, bad, largestPublished, 20.0 * std::log10 (std::max (largestPublished, 1.0e-30)));
        std::printf ("  steady tone (stereo %.2f dBFS, %.0f Hz) after %.2f h: integrated %.4f LUFS, truth %.4f LUFS, error %.4f LU\n", toneDbfs, toneHz,
                     played / 3600.0, integrated, truth, error);
        std::printf ("  resident memory: %.1f MiB before, %.1f MiB after, %.1f MiB at most\n", static_cast<double> (residentBefore) / 1024.0,
                     static_cast<double> (residentAfter) / 1024.0, static_cast<double> (residentLargest) / 1024.0);
        std::printf ("  counters: %" PRId64 " samples per instance (%.1e of a 64-bit count); at most %" PRId64
                     " loudness blocks in the steady tone's histogram (%.1e of a 64-bit count); every other counter of the engine is a position in a "
                     "fixed ring\n",
                     counts.samples, static_cast<double> (counts.samples) / int64Max, histogramCounts, static_cast<double> (histogramCounts) / int64Max);

        bool ok = true;
        const auto fail = [&ok] (const char* what) {
            std::printf ("  FAILED: %s\n", what);
            ok = false;
        };

        if (bad > 0)
            fail ("a published value was not a finite reading");

        if (! (error <= 0.05))
            fail ("the steady tone's integrated loudness is more than 0.05 LU from the truth");

        if (residentAfter - residentBefore > 4096)
            fail ("resident memory grew by more than 4 MiB");

        std::fflush (stdout);
        return ok;
    }
};
}

int main (int argc, char** argv)
{
    double hours48 = 24.0, hours192 = 6.0;
    std::uint32_t seed = 12;

    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string option = argv[i];

        if (option == "--hours-48k")
            hours48 = std::atof (argv[i + 1]);
        else if (option == "--hours-192k")
            hours192 = std::atof (argv[i + 1]);
        else if (option == "--seed")
            seed = static_cast<std::uint32_t> (std::atol (argv[i + 1]));
        else
        {
            std::fprintf (stderr, "usage: velmora_soak [--hours-48k H] [--hours-192k H] [--seed N]\n");
            return 2;
        }
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    bool ok = true;

    if (hours48 > 0.0)
        ok = Soak (48000.0, hours48, seed).run() && ok;

    if (hours192 > 0.0)
        ok = Soak (192000.0, hours192, seed + 100).run() && ok;

    return ok ? 0 : 1;
}
