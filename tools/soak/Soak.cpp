// The soak: hours of varied programme through the processor, as fast as the machine runs it, with
// the host's habits on the way (blocks of every size, parameter changes, loudness resets, new
// preparations, mono and stereo), checking every value the processor publishes. A second processor
// plays a steady tone all the while, whose integrated loudness must still read the truth at the end.
//
//     velmora_soak [--hours-48k H] [--hours-192k H] [--seed N]     (default 24 and 6 hours)
//
// Prints its figures and exits with 1 when a check fails.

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

/** A host's programme, in sections of a few hundred milliseconds to half a minute: silence, tones,
    noise, a chord with movement, bursts, sweeps, and what careless sources send (DC, a full-scale
    square, clipping far over full scale, denormals, NaN and infinities, the largest floats). */
class Programme
{
public:
    Programme (double sampleRate, std::uint32_t seed) : rate (sampleRate), random (seed) { startSection(); }

    void render (float* left, float* right, int count)
    {
        for (int n = 0; n < count; ++n)
        {
            if (--remaining <= 0)
                startSection();

            double l = 0.0, r = 0.0;
            next (l, r);
            left[n] = static_cast<float> (l);
            right[n] = static_cast<float> (r);

            if (kind == hostile && uniform (random) < 1.0e-4)
            {
                const float specials[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                           -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min(),
                                           std::numeric_limits<float>::max(),       -std::numeric_limits<float>::max() };
                left[n] = specials[random() % 6];
            }
        }
    }

private:
    enum Kind
    {
        silence,
        tone,
        noise,
        chord,
        bursts,
        sweep,
        hostile,
        kindCount
    };

    double rate;
    std::mt19937 random;
    std::uniform_real_distribution<double> uniform { 0.0, 1.0 };
    std::normal_distribution<double> gaussian { 0.0, 1.0 };
    Kind kind = silence;
    std::int64_t remaining = 0, position = 0;
    double level = 0.0, width = 0.0, phase[3] {}, step[3] {}, sweepGrowth = 1.0, burstPeriod = 1.0;
    int hostileShape = 0;

    double between (double low, double high) { return low + (high - low) * uniform (random); }

    void startSection()
    {
        kind = static_cast<Kind> (random() % kindCount);
        remaining = static_cast<std::int64_t> (rate * std::exp (between (std::log (0.2), std::log (30.0))));
        position = 0;
        level = std::pow (10.0, between (-70.0, 0.0) / 20.0);
        width = between (-1.0, 1.0); // from out of phase to mono
        hostileShape = static_cast<int> (random() % 4);
        burstPeriod = between (0.02, 1.0) * rate;

        for (int i = 0; i < 3; ++i)
        {
            phase[i] = between (0.0, 2.0 * pi);
            step[i] = 2.0 * pi * std::exp (between (std::log (20.0), std::log (0.45 * rate))) / rate;
        }

        // An exponential sweep from 20 Hz to 20 kHz over the section.
        step[0] = kind == sweep ? 2.0 * pi * 20.0 / rate : step[0];
        sweepGrowth = std::pow (1000.0, 1.0 / static_cast<double> (remaining));
    }

    void next (double& l, double& r)
    {
        ++position;

        switch (kind)
        {
            case silence: l = r = 0.0; return;
            case tone:
                l = level * std::sin (phase[0]);
                r = width * l;
                break;
            case noise:
                l = level * 0.3 * gaussian (random);
                r = width * l + (1.0 - std::abs (width)) * level * 0.3 * gaussian (random);
                break;
            case chord:
            {
                const double swell = 0.6 + 0.4 * std::sin (phase[2] * 0.001);
                l = level * swell * (0.5 * std::sin (phase[0]) + 0.3 * std::sin (phase[1]));
                r = level * swell * (0.3 * std::sin (phase[0]) + 0.5 * std::sin (phase[2]));
                break;
            }
            case bursts:
                l = std::fmod (static_cast<double> (position), burstPeriod) < 0.5 * burstPeriod ? level * std::sin (phase[0]) : 0.0;
                r = l;
                break;
            case sweep:
                l = r = level * std::sin (phase[0]);
                step[0] *= sweepGrowth;
                break;
            case hostile:
            {
                const double shapes[4] = { 1.0, (position / 2) % 2 == 0 ? 1.0 : -1.0, 4.0 * std::sin (phase[0]), 1.0e-41 };
                l = shapes[hostileShape];
                r = -l;
                break;
            }
            case kindCount: break;
        }

        for (int i = 0; i < 3; ++i)
            phase[i] = std::fmod (phase[i] + step[i], 2.0 * pi);
    }
};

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

bool soak (double rate, double hours, std::uint32_t seed)
{
    const auto total = static_cast<std::int64_t> (std::llround (hours * 3600.0 * rate));
    const auto loudnessBlock = static_cast<std::int64_t> (std::llround (rate * 0.1));
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> uniform (0.0, 1.0);

    Host varied, steady;
    varied.prepare (rate, 2, largestBlock);
    steady.prepare (rate, 2, largestBlock);
    Programme programme (rate, seed + 1);

    // The tone as a table of one second: a whole number of periods, so it repeats exactly.
    const auto period = static_cast<size_t> (rate);
    std::vector<float> toneTable (period);
    for (size_t n = 0; n < period; ++n)
        toneTable[n] = static_cast<float> (std::pow (10.0, toneDbfs / 20.0) * std::sin (2.0 * pi * toneHz * static_cast<double> (n) / rate));

    juce::AudioBuffer<float> variedBuffer (2, largestBlock), steadyBuffer (2, largestBlock);
    std::vector<float> unused (largestBlock); // the right channel of the programme while the track is mono
    juce::MidiBuffer midi;
    PublishedCheck variedCheck, steadyCheck;
    Counts counts;
    int maximumBlock = largestBlock;
    size_t tonePosition = 0;

    // Host events, in samples of programme between them on average.
    const double parameterEvery = 10.0 * rate, resetEvery = 300.0 * rate, prepareEvery = 1800.0 * rate;
    const auto parameters = varied.processor.getParameters();
    const auto steadyParameters = steady.processor.getParameters();

    // One block first, so that memory is sampled with everything in place.
    const long residentBefore = residentKib();
    long residentLargest = residentBefore;
    const auto started = std::chrono::steady_clock::now();
    std::int64_t nextHour = static_cast<std::int64_t> (3600.0 * rate);

    while (counts.samples < total)
    {
        // Mostly a host's usual buffers, sometimes any size at all, now and then a single sample.
        const double pick = uniform (random);
        int size = pick < 0.6 ? (32 << (random() % 8)) : pick < 0.99 ? 1 + static_cast<int> (random() % static_cast<unsigned> (maximumBlock)) : 1;
        size = static_cast<int> (std::min<std::int64_t> ({ size, maximumBlock, total - counts.samples }));
        const double chance = static_cast<double> (size);

        if (uniform (random) < chance / parameterEvery)
        {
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

        variedBuffer.setSize (varied.channels, size, false, false, true);
        float* right = varied.channels == 2 ? variedBuffer.getWritePointer (1) : unused.data();
        programme.render (variedBuffer.getWritePointer (0), right, size);
        varied.processor.processBlock (variedBuffer, midi);
        variedCheck.read (varied.processor);

        steadyBuffer.setSize (2, size, false, false, true);
        for (int n = 0; n < size; ++n)
        {
            const float x = toneTable[tonePosition];
            tonePosition = tonePosition + 1 == period ? 0 : tonePosition + 1;
            steadyBuffer.setSample (0, n, x);
            steadyBuffer.setSample (1, n, x);
        }

        steady.processor.processBlock (steadyBuffer, midi);
        steadyCheck.read (steady.processor);

        counts.samples += size;
        ++counts.blocks;

        if (counts.samples >= nextHour)
        {
            residentLargest = std::max (residentLargest, residentKib());
            std::printf ("  %6.2f h played, %5.0f s, %6.1f MiB resident\n", static_cast<double> (counts.samples) / rate / 3600.0,
                         std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count(), static_cast<double> (residentKib()) / 1024.0);
            std::fflush (stdout);
            nextHour += static_cast<std::int64_t> (3600.0 * rate);
        }
    }

    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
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
    const auto histogramCounts = counts.samples / loudnessBlock;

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
        ok = soak (48000.0, hours48, seed) && ok;

    if (hours192 > 0.0)
        ok = soak (192000.0, hours192, seed + 100) && ok;

    return ok ? 0 : 1;
}
