#pragma once

// Programmes made from scratch for the command-line meter's benchmarks and pictures: speech with
// two voices and pauses, music in sections from a quiet intro to a loud chorus, and the same music
// mastered loud (driven into a soft clipper and a brick wall just under full scale).

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace velmora::bench
{

/** A stereo programme, planar, at a sample rate. */
struct Programme
{
    double sampleRate = 48000.0;
    std::vector<float> left, right;
};

namespace detail
{
    constexpr double pi = 3.14159265358979323846;

    inline double fromDecibels (double db) { return std::pow (10.0, db / 20.0); }

    /** A two-pole resonator, for the formants of a voice. */
    struct Resonator
    {
        double a1 = 0.0, a2 = 0.0, gain = 0.0, y1 = 0.0, y2 = 0.0;

        Resonator (double frequency, double bandwidth, double rate)
        {
            const double r = std::exp (-pi * bandwidth / rate);
            a1 = 2.0 * r * std::cos (2.0 * pi * frequency / rate);
            a2 = -r * r;
            gain = 1.0 - r;
        }

        double process (double x)
        {
            const double y = gain * x + a1 * y1 + a2 * y2;
            y2 = y1;
            y1 = y;
            return y;
        }
    };
}

/** Speech: syllables of a voiced buzz through three formants, in words and sentences with pauses;
    two voices, the second 7 dB quieter and a little to the right. */
inline Programme speechProgramme (double seconds, double rate = 48000.0, unsigned seed = 11)
{
    using namespace detail;
    Programme p;
    p.sampleRate = rate;
    const auto length = static_cast<size_t> (seconds * rate);
    p.left.assign (length, 0.0f);
    p.right.assign (length, 0.0f);

    std::mt19937 random (seed);
    std::uniform_real_distribution<double> uniform (0.0, 1.0);
    std::normal_distribution<double> noise (0.0, 1.0);
    const double formants[][3] = { { 730, 1090, 2440 }, { 270, 2290, 3010 }, { 530, 1840, 2480 }, { 570, 840, 2410 }, { 440, 1020, 2240 } };

    size_t n = static_cast<size_t> (0.3 * rate);
    int sentence = 0;

    while (n < length)
    {
        const bool second = sentence % 3 == 2;
        const double voiceLevel = fromDecibels (second ? -27.0 : -20.0);
        const double pitch = second ? 205.0 : 118.0;
        const int words = 4 + static_cast<int> (uniform (random) * 8.0);

        for (int w = 0; w < words && n < length; ++w)
        {
            const int syllables = 1 + static_cast<int> (uniform (random) * 3.0);

            for (int s = 0; s < syllables && n < length; ++s)
            {
                const auto& f = formants[static_cast<size_t> (uniform (random) * 5.0) % 5];
                Resonator r1 (f[0], 90.0, rate), r2 (f[1], 120.0, rate), r3 (f[2], 160.0, rate);
                const auto syllable = static_cast<size_t> ((0.12 + 0.2 * uniform (random)) * rate);
                const double accent = 0.6 + 0.6 * uniform (random);
                double phase = 0.0;

                for (size_t i = 0; i < syllable && n < length; ++i, ++n)
                {
                    const double t = static_cast<double> (i) / static_cast<double> (syllable);
                    const double envelope = std::sin (pi * t) * std::sin (pi * t) * accent * voiceLevel;
                    const double glide = pitch * (1.0 + 0.15 * std::sin (pi * t) - 0.1 * t);
                    phase += glide / rate;
                    phase -= std::floor (phase);
                    const double buzz = 2.0 * phase - 1.0 + 0.08 * noise (random);
                    const double voice = envelope * (1.8 * r1.process (buzz) + 1.2 * r2.process (buzz) + 0.6 * r3.process (buzz));
                    p.left[n] = static_cast<float> (0.5 * voice * (second ? 0.8 : 1.0));
                    p.right[n] = static_cast<float> (0.5 * voice * (second ? 1.0 : 0.9));
                }
            }

            n += static_cast<size_t> ((0.04 + 0.12 * uniform (random)) * rate);
        }

        n += static_cast<size_t> ((0.45 + 0.8 * uniform (random)) * rate);
        ++sentence;
    }

    // A quiet room under it all.
    for (size_t i = 0; i < length; ++i)
    {
        p.left[i] += static_cast<float> (0.0003 * noise (random));
        p.right[i] += static_cast<float> (0.0003 * noise (random));
    }

    return p;
}

/** Music: chords, bass and drums at 120 beats a minute in sections (intro, verse, chorus, a quiet
    bridge, a last chorus and a fade), each at its own level. */
inline Programme musicProgramme (double seconds, double rate = 48000.0, unsigned seed = 5)
{
    using namespace detail;
    Programme p;
    p.sampleRate = rate;
    const auto length = static_cast<size_t> (seconds * rate);
    p.left.assign (length, 0.0f);
    p.right.assign (length, 0.0f);

    std::mt19937 random (seed);
    std::normal_distribution<double> noise (0.0, 1.0);

    // Section boundaries as fractions of the programme, with their levels in dB and whether drums play.
    struct Section
    {
        double end, level;
        bool drums;
    };
    const Section sections[] = { { 0.10, -24.0, false }, { 0.35, -15.0, true }, { 0.55, -10.0, true },
                                 { 0.68, -21.0, false }, { 0.92, -9.5, true },  { 1.0, -10.0, true } };
    const double chords[][3] = { { 220.0, 277.18, 329.63 }, { 196.0, 246.94, 293.66 }, { 174.61, 220.0, 261.63 }, { 164.81, 207.65, 246.94 } };
    const double beat = 0.5;

    double smoothLevel = fromDecibels (sections[0].level);
    double kickPhase = 0.0, snareEnvelope = 0.0, bassPhase = 0.0;
    double chordPhases[3] {};

    for (size_t n = 0; n < length; ++n)
    {
        const double t = static_cast<double> (n) / rate;
        const double position = t / seconds;
        const Section* section = &sections[0];
        for (const auto& s : sections)
            if (position < s.end)
            {
                section = &s;
                break;
            }

        // Levels move over about a second between sections; the last section fades out.
        double target = fromDecibels (section->level);
        if (section == &sections[5])
            target *= std::max (0.0, (1.0 - position) / (1.0 - sections[4].end));
        smoothLevel += (target - smoothLevel) * (1.0 / rate);

        const auto bar = static_cast<size_t> (t / (4.0 * beat));
        const auto& chord = chords[bar % 4];
        const double inBeat = std::fmod (t, beat);
        const auto beatIndex = static_cast<int> (t / beat);

        double pad = 0.0;
        for (int k = 0; k < 3; ++k)
        {
            chordPhases[k] += chord[k] / rate;
            chordPhases[k] -= std::floor (chordPhases[k]);
            pad += std::sin (2.0 * pi * chordPhases[k]) + 0.3 * std::sin (4.0 * pi * chordPhases[k]);
        }
        pad *= 0.12 * (0.8 + 0.2 * std::sin (2.0 * pi * 0.25 * t));

        bassPhase += chord[0] / 2.0 / rate;
        bassPhase -= std::floor (bassPhase);
        const double bass = 0.35 * std::sin (2.0 * pi * bassPhase) * std::exp (-3.0 * inBeat);

        double drums = 0.0;
        if (section->drums)
        {
            if (inBeat < 1.0 / rate)
            {
                kickPhase = 0.0;
                if (beatIndex % 2 == 1)
                    snareEnvelope = 1.0;
            }

            const double kickFrequency = 50.0 + 110.0 * std::exp (-inBeat * 30.0);
            kickPhase += kickFrequency / rate;
            drums += 0.9 * std::sin (2.0 * pi * kickPhase) * std::exp (-inBeat * 9.0);
            drums += 0.45 * snareEnvelope * noise (random);
            snareEnvelope *= std::exp (-18.0 / rate);
            drums += 0.05 * noise (random) * std::exp (-std::fmod (t, beat / 2.0) * 60.0); // hats
        }

        const double centre = smoothLevel * (bass + 0.8 * drums);
        p.left[n] = static_cast<float> (centre + smoothLevel * pad * 1.1);
        p.right[n] = static_cast<float> (centre + smoothLevel * pad * 0.9);
    }

    return p;
}

/** The music mastered for loudness: a slow compressor (4:1 above -20 dB) that lifts the quiet
    sections, 18 dB of gain into a soft clipper, then a brick wall at -0.1 dBFS on the samples, so
    its true peaks go over full scale between them. */
inline Programme loudMaster (Programme p)
{
    const double drive = detail::fromDecibels (18.0), wall = detail::fromDecibels (-0.1);
    const double attack = std::exp (-1.0 / (0.05 * p.sampleRate)), release = std::exp (-1.0 / (0.8 * p.sampleRate));
    double envelope = 0.0;

    for (size_t n = 0; n < p.left.size(); ++n)
    {
        const double level = std::max (std::abs (p.left[n]), std::abs (p.right[n]));
        envelope = level > envelope ? attack * envelope + (1.0 - attack) * level : release * envelope + (1.0 - release) * level;
        const double overDb = 20.0 * std::log10 (std::max (envelope, 1e-6)) + 20.0;
        const double gain = drive * detail::fromDecibels (-0.75 * overDb);

        for (auto* channel : { &p.left, &p.right })
        {
            auto& x = (*channel)[n];
            x = static_cast<float> (std::clamp (std::tanh (gain * x) * 1.02, -wall, wall));
        }
    }

    return p;
}

} // namespace velmora::bench
