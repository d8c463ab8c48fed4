// The measuring peer of the command-line meter's benchmark: a small program around libebur128 that
// reads a file with libsndfile and meters it as a loudness meter would, reading the momentary,
// short-term and integrated loudness, the loudness range and each channel's true peak every 100 ms.
// With --at-end it reads the integrated loudness and the range once, at the end.

#include <ebur128.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

int main (int argc, char** argv)
{
    const bool atEnd = argc > 2 && std::strcmp (argv[1], "--at-end") == 0;
    const char* path = argv[argc - 1];

    if (argc < 2)
    {
        std::fprintf (stderr, "usage: velmora_ebur128_peer [--at-end] FILE\n");
        return 2;
    }

    SF_INFO info {};
    SNDFILE* file = sf_open (path, SFM_READ, &info);

    if (file == nullptr)
    {
        std::fprintf (stderr, "%s: %s\n", path, sf_strerror (nullptr));
        return 1;
    }

    const auto channels = static_cast<unsigned> (info.channels);
    ebur128_state* meter = ebur128_init (channels, static_cast<unsigned long> (info.samplerate),
                                         EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_HISTOGRAM);

    const auto readEvery = static_cast<size_t> (info.samplerate / 10);
    std::vector<float> buffer (readEvery * channels);
    double momentary = 0.0, shortTerm = 0.0, integrated = 0.0, range = 0.0;
    std::vector<double> peaks (channels, 0.0);

    for (;;)
    {
        const auto got = static_cast<size_t> (sf_readf_float (file, buffer.data(), static_cast<sf_count_t> (readEvery)));

        if (got == 0)
            break;

        ebur128_add_frames_float (meter, buffer.data(), got);
        ebur128_loudness_momentary (meter, &momentary);
        ebur128_loudness_shortterm (meter, &shortTerm);

        if (! atEnd)
        {
            ebur128_loudness_global (meter, &integrated);
            ebur128_loudness_range (meter, &range);
        }

        for (unsigned c = 0; c < channels; ++c)
        {
            double peak = 0.0;
            ebur128_prev_true_peak (meter, c, &peak);
            peaks[c] = std::max (peaks[c], peak);
        }
    }

    ebur128_loudness_global (meter, &integrated);
    ebur128_loudness_range (meter, &range);
    std::printf ("I %.2f LUFS, LRA %.2f LU, last M %.2f, last S %.2f, true peak", integrated, range, momentary, shortTerm);

    for (const double p : peaks)
        std::printf (" %.4f", p);

    std::printf ("\n");
    ebur128_destroy (&meter);
    sf_close (file);
    return 0;
}
