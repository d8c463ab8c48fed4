// Writes the synthetic programmes as 24-bit stereo WAV files into a folder, for looking at the
// command-line meter's plots: make-programmes FOLDER [SECONDS].

#include "SyntheticProgrammes.h"

#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// Replaces an existing file. Returns false when the file cannot be opened or fewer frames than
// asked for were written.
bool write (const velmora::bench::Programme& p, const std::string& path)
{
    SF_INFO info {};
    info.samplerate = static_cast<int> (p.sampleRate);
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* file = sf_open (path.c_str(), SFM_WRITE, &info);

    if (file == nullptr)
        return false;

    std::vector<float> interleaved (p.left.size() * 2);
    for (size_t n = 0; n < p.left.size(); ++n)
    {
        interleaved[2 * n] = p.left[n];
        interleaved[2 * n + 1] = p.right[n];
    }

    const auto frames = static_cast<sf_count_t> (p.left.size());
    // sf_writef_float counts frames, not samples, so the result is compared with the length of one
    // channel.
    const bool ok = sf_writef_float (file, interleaved.data(), frames) == frames;
    sf_close (file);
    return ok;
}
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: make-programmes FOLDER [SECONDS]\n");
        return 2;
    }

    const std::string folder = argv[1];
    const double seconds = argc > 2 ? std::atof (argv[2]) : 180.0;
    // Kept in a variable because it is used twice: written as it is, and as the source of the loud
    // master.
    const auto music = velmora::bench::musicProgramme (seconds);

    // The chain stops at the first failure: if speech.wav cannot be written, the other two are not
    // attempted and the program exits with 1.
    const bool ok = write (velmora::bench::speechProgramme (seconds), folder + "/speech.wav") && write (music, folder + "/music.wav")
        && write (velmora::bench::loudMaster (music), folder + "/loud-master.wav");

    if (! ok)
        std::fprintf (stderr, "make-programmes: cannot write into %s\n", folder.c_str());

    return ok ? 0 : 1;
}
