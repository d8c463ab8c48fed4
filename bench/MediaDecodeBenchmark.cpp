// Decoding through FFmpeg's libraries as velmora-meter does it (its reader: the container, the
// codec, the samples made float and planar), against Debian's ffmpeg decoding the same file to
// nothing (ffmpeg -threads 1 -i FILE -f null -), on 120 s of stereo 48 kHz in the containers of
// delivery. The two run one after the other seven times; the processor time of each and their
// ratio, run by run (this machine's speed drifts from one minute to the next).

#include "SyntheticProgrammes.h"

#include "input/ByteSource.h"
#include "input/MediaInput.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
// Sets both the length of the material and the number of frames decodeHere demands before it
// accepts a decode.
constexpr double seconds = 120.0;

struct Material
{
    std::string folder;
    std::map<std::string, std::string> files; // by what they are
};

double processorSeconds (const rusage& usage)
{
    // User and system time together: 1.25 s of user and 0.03 s of system time give 1.28.
    return static_cast<double> (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1e-6 * static_cast<double> (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

/** Runs a program with its output thrown away; its processor time, or -1 when it fails. */
double runProcess (const std::vector<std::string>& arguments)
{
    // Borrows the characters of the arguments, which outlive the call; the cast is there because
    // execvp takes pointers to non-const char. The list is finished before the fork, leaving the
    // child little to do but redirect and exec.
    std::vector<char*> argv;
    for (const auto& a : arguments)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);

    const pid_t child = fork();

    if (child == 0)
    {
        // Opened for both directions because the one descriptor serves as input and output. An
        // empty standard input also keeps the program from waiting on the terminal.
        const int null = open ("/dev/null", O_RDWR);
        dup2 (null, 0);
        dup2 (null, 1);
        dup2 (null, 2);
        execvp (argv[0], argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and does not flush the
        // output buffers copied from the parent, which would otherwise print twice; the 127 makes
        // the parent return -1.
        _exit (127);
    }

    int status = 0;
    rusage usage {};
    // wait4 reports the usage of this one child, where getrusage with RUSAGE_CHILDREN would add up
    // all the children waited for so far.
    wait4 (child, &status, 0, &usage);
    return WIFEXITED (status) && WEXITSTATUS (status) == 0 ? processorSeconds (usage) : -1.0;
}

const Material& material()
{
    // The files are made on the first call and shared by later ones. main makes that call before
    // it registers the benchmarks, so the encoding is not measured.
    static const Material m = [] {
        Material made;
        // A writable array, because mkdtemp fills in the X's in place.
        char folderName[] = "/tmp/velmora-decode-bench-XXXXXX";
        made.folder = mkdtemp (folderName);
        const auto wav = made.folder + "/music.wav";

        const auto music = velmora::bench::musicProgramme (seconds);
        SF_INFO info {};
        info.samplerate = 48000;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
        SNDFILE* file = sf_open (wav.c_str(), SFM_WRITE, &info);
        std::vector<float> interleaved (music.left.size() * 2);
        for (size_t n = 0; n < music.left.size(); ++n)
        {
            interleaved[2 * n] = music.left[n];
            interleaved[2 * n + 1] = music.right[n];
        }
        sf_writef_float (file, interleaved.data(), static_cast<sf_count_t> (music.left.size()));
        sf_close (file);

        // Each second string is an output name and the encoder's options, split at the bar:
        // "flac.mkv|-c:a flac" becomes the file flac.mkv and "-c:a flac".
        const std::pair<const char*, const char*> encodings[] = { { "AAC in M4A", "aac.m4a|-c:a aac -b:a 256k" },
                                                                  { "FLAC in Matroska", "flac.mkv|-c:a flac" },
                                                                  { "ALAC in MOV", "alac.mov|-c:a alac" } };

        for (const auto& [what, how] : encodings)
        {
            const std::string spec = how;
            const auto name = made.folder + "/" + spec.substr (0, spec.find ('|'));
            const auto command = "ffmpeg -nostdin -loglevel error -i '" + wav + "' " + spec.substr (spec.find ('|') + 1) + " -y '" + name + "'";

            // An encoding that ffmpeg cannot do is left out of the map, so main registers no
            // benchmark for it and the others still run.
            if (std::system (command.c_str()) == 0)
                made.files[what] = name;
        }

        return made;
    }();

    return m;
}

/** velmora-meter's reader, in this process, through the whole file: its processor time. */
double decodeHere (const std::string& path)
{
    rusage before {}, after {};
    // Taken before the file is opened so that reading the container's headers counts, as it does
    // for the ffmpeg process. It covers all threads of this process.
    getrusage (RUSAGE_SELF, &before);

    auto opened = velmora::cli::openMediaInput (velmora::cli::ByteSource::openFile (juce::File (path)), "benchmark", 1);

    if (opened.input == nullptr)
        return -1.0;

    std::vector<std::vector<float>> channels (static_cast<size_t> (opened.input->getChannelCount()), std::vector<float> (16384));
    std::vector<float*> pointers;
    for (auto& c : channels)
        pointers.push_back (c.data());

    // Checked at the end against 119.9 s, 5755200 frames, so a decode may fall up to 4800 frames
    // short of the full length before it is rejected.
    juce::int64 frames = 0;

    // Starts at a full block to enter the loop; the first short read ends it. 5760000 frames take
    // 351 full reads and one of 9216. A negative result also ends it and adds nothing to the
    // count.
    for (int got = 16384; got == 16384;)
    {
        got = opened.input->read (pointers.data(), 16384);
        frames += std::max (0, got);
        benchmark::DoNotOptimize (channels[0][0]);
    }

    getrusage (RUSAGE_SELF, &after);

    // All of it, or it does not count.
    return frames >= static_cast<juce::int64> ((seconds - 0.1) * 48000.0) ? processorSeconds (after) - processorSeconds (before) : -1.0;
}

void mediaDecoding (benchmark::State& state, const std::string& what)
{
    const auto& files = material().files;

    if (files.count (what) == 0)
    {
        state.SkipWithError ("ffmpeg could not write the file");
        return;
    }

    const auto& path = files.at (what);
    double ours = 0.0, theirs = 0.0;

    for (auto _ : state)
    {
        ours = decodeHere (path);
        theirs = runProcess ({ "ffmpeg", "-nostdin", "-threads", "1", "-i", path, "-f", "null", "-" });

        // Marks the run as failed but does not leave the loop body; RatioReporter then passes over
        // the run.
        if (ours < 0.0 || theirs < 0.0)
            state.SkipWithError ("a decoder failed");

        state.SetIterationTime (ours);
    }

    // Plain counters are reported as they stand. With one iteration per repetition they are that
    // repetition's own times.
    state.counters["velmora_s"] = ours;
    state.counters["ffmpeg_s"] = theirs;
    state.counters["ratio"] = ours / theirs;
}

/** Keeps each repetition's ratio, for the summary. */
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, std::vector<std::pair<double, double>>> runs; // by file: velmora, ffmpeg

    void ReportRuns (const std::vector<Run>& reports) override
    {
        ConsoleReporter::ReportRuns (reports);

        for (const auto& r : reports)
            if (r.run_type == Run::RT_Iteration && ! r.error_occurred)
                runs[r.run_name.function_name].emplace_back (r.counters.at ("velmora_s").value, r.counters.at ("ffmpeg_s").value);
    }
};
}

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    std::printf ("Writing the material into %s ...\n", material().folder.c_str());

    // One iteration and seven repetitions, so that each reported run holds a single pair of
    // decodes made back to back.
    for (const auto& [what, path] : material().files)
        benchmark::RegisterBenchmark (what.c_str(), mediaDecoding, what)->UseManualTime()->Iterations (1)->Repetitions (7)->Unit (benchmark::kSecond);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    std::printf ("\nDecoding %.0f s of stereo 48 kHz, processor time, least of seven runs side by side:\n", seconds);

    for (const auto& [what, runs] : reporter.runs)
    {
        // The two least times may come from different runs, while the ratios pair times of the
        // same run. Runs of 2.0 s against 2.5 s and 1.8 s against 2.0 s give 0.9 from the least
        // times, and 0.8 and 0.9 run by run.
        double ours = runs[0].first, theirs = runs[0].second;
        std::vector<double> ratios;

        for (const auto& [v, f] : runs)
        {
            ours = std::min (ours, v);
            theirs = std::min (theirs, f);
            ratios.push_back (v / f);
        }

        std::sort (ratios.begin(), ratios.end());
        std::printf (
            "  %-18s velmora-meter's reader %6.3f s, ffmpeg -f null %6.3f s, ratio %.3f (at most 1.0); run by run least %.3f, median %.3f, most %.3f\n",
            what.c_str(), ours, theirs, ours / theirs, ratios.front(), ratios[ratios.size() / 2], ratios.back());
    }

    benchmark::Shutdown();
    // Runs after the last use of the files; the exit code tells whether the folder could be
    // removed.
    const std::string command = "rm -rf '" + material().folder + "'";
    return std::system (command.c_str()) == 0 ? 0 : 1;
}
