// The command-line meter as a whole process: files per second over a folder of 200 short files with
// one and with two jobs, and the processor time it takes for one long stereo file against a small
// program around libebur128 doing momentary, short-term, integrated, loudness range and true peak
// on the same file in the same run.

#include "SyntheticProgrammes.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{
// Spread over the long programme as overlapping excerpts, so no further audio has to be
// synthesised.
constexpr int shortFileCount = 200;
constexpr double shortFileSeconds = 2.0;
constexpr double longFileSeconds = 120.0;

struct Material
{
    std::string folder, shortFiles, longFile;
};

// Writes the given stretch of both channels; from + frames must not pass the end of either, as
// nothing here checks it. The format is the sample type alone, since the WAV container is added
// below.
bool writeWav (const std::string& path, const std::vector<float>& left, const std::vector<float>& right, size_t from, size_t frames, int format)
{
    SF_INFO info {};
    info.samplerate = 48000;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | format;
    SNDFILE* file = sf_open (path.c_str(), SFM_WRITE, &info);

    if (file == nullptr)
        return false;

    std::vector<float> interleaved (frames * 2);
    for (size_t n = 0; n < frames; ++n)
    {
        interleaved[2 * n] = left[from + n];
        interleaved[2 * n + 1] = right[from + n];
    }

    const bool ok = sf_writef_float (file, interleaved.data(), static_cast<sf_count_t> (frames)) == static_cast<sf_count_t> (frames);
    sf_close (file);
    return ok;
}

const Material& material()
{
    // The first call, from main, writes everything; later calls return the same paths, so none of
    // this falls within a measured run.
    static const Material m = [] {
        Material made;
        char folderName[] = "/tmp/velmora-meter-bench-XXXXXX";
        made.folder = mkdtemp (folderName);
        made.shortFiles = made.folder + "/short";
        made.longFile = made.folder + "/music-120s.wav";
        mkdir (made.shortFiles.c_str(), 0700);

        const auto music = velmora::bench::musicProgramme (longFileSeconds);
        writeWav (made.longFile, music.left, music.right, 0, music.left.size(), SF_FORMAT_PCM_24);

        const auto frames = static_cast<size_t> (shortFileSeconds * 48000.0);
        for (int i = 0; i < shortFileCount; ++i)
        {
            char name[64];
            std::snprintf (name, sizeof (name), "/take-%03d.wav", i);
            // Spaces the starts evenly and keeps the last excerpt inside the music. With 5760000
            // frames of music and 96000 per file the step is 28320, so file 199 starts at 5635680
            // and ends at 5731680. Multiplying before dividing avoids building up a rounding
            // error.
            const auto from = static_cast<size_t> (i) * (music.left.size() - frames) / shortFileCount;
            writeWav (made.shortFiles + name, music.left, music.right, from, frames, SF_FORMAT_PCM_16);
        }

        return made;
    }();

    return m;
}

struct ProcessCost
{
    double wallSeconds = 0.0, cpuSeconds = 0.0;
    // Stays negative for a program that did not exit by itself, such as one ended by a signal, so
    // callers can treat any value but 0 as failure.
    int status = -1;
};

/** Runs a program with its standard output thrown away; its wall-clock and processor time. */
ProcessCost run (const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const auto& a : arguments)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);

    // Started before the fork, so the wall time includes starting the process and loading the
    // program, which is part of the cost of a command-line tool.
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();

    if (child == 0)
    {
        const int null = open ("/dev/null", O_WRONLY);
        dup2 (null, 1);
        dup2 (null, 2);
        // Unlike execvp, execv does not search the PATH, so the first argument has to be a path to
        // the program. If it cannot be started, the child ends with 127 and the caller sees a
        // failed status.
        execv (argv[0], argv.data());
        _exit (127);
    }

    int status = 0;
    rusage usage {};
    // Blocks until the child ends and collects its processor time, summed over its threads. With
    // two jobs this can therefore exceed the wall time.
    wait4 (child, &status, 0, &usage);

    ProcessCost cost;
    cost.wallSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    cost.cpuSeconds =
        static_cast<double> (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1e-6 * static_cast<double> (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    cost.status = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    return cost;
}

void folderOfShortFiles (benchmark::State& state)
{
    const auto jobs = std::to_string (state.range (0));
    double wall = 0.0;

    for (auto _ : state)
    {
        const auto cost = run ({ VELMORA_METER_EXECUTABLE, "--jobs", jobs, material().shortFiles });

        if (cost.status != 0)
            state.SkipWithError ("velmora-meter failed");

        // The work happens in another process, where the library's own processor clock does not
        // see it, so the time is handed over by hand.
        state.SetIterationTime (cost.wallSeconds);
        wall += cost.wallSeconds;
    }

    // Computed from the summed wall time and reported as it stands: 200 files in 4 s give 50.
    state.counters["files_per_s"] = benchmark::Counter (static_cast<double> (state.iterations()) * shortFileCount / wall);
}

/** velmora-meter, the libebur128 peer reading everything every 100 ms, and the peer reading the
    integrated loudness and range only at the end, one after another in each repetition: the
    machine's speed drifts, and programs measured side by side meet the same drift. */
void longStereoFile (benchmark::State& state)
{
    // The order is a contract: the index into cpu below, the three counters and the columns of
    // longFileRuns all follow it, with velmora-meter first, then the peer, then the peer with
    // --at-end.
    const std::vector<std::string> programs[] = { { VELMORA_METER_EXECUTABLE, material().longFile },
                                                  { VELMORA_EBUR128_PEER, material().longFile },
                                                  { VELMORA_EBUR128_PEER, "--at-end", material().longFile } };
    double cpu[std::size (programs)] {};

    for (auto _ : state)
    {
        for (size_t k = 0; k < std::size (programs); ++k)
        {
            const auto cost = run (programs[k]);

            if (cost.status != 0)
                state.SkipWithError ("a program failed");

            // Overwrites rather than adds, so the counters hold the last iteration, which is the
            // whole repetition as long as the benchmark is registered with one.
            cpu[k] = cost.cpuSeconds;
        }

        // The time the library shows is velmora-meter's alone; the peers' times travel in the
        // counters.
        state.SetIterationTime (cpu[0]);
    }

    state.counters["velmora_s"] = cpu[0];
    state.counters["peer_s"] = cpu[1];
    state.counters["peer_at_end_s"] = cpu[2];
}

/** Keeps the least time of each run's repetitions, and each repetition of the long file's three
    processor times, for the summary. */
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    // Seconds by benchmark name, then by number of jobs.
    std::map<std::string, std::map<long, double>> least;
    std::vector<std::array<double, 3>> longFileRuns; // velmora-meter, peer, peer at the end

    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& r : runs)
        {
            // Leaves out failed runs and the aggregate rows that repetitions add, which lie
            // outside what "least of" should compare.
            if (r.run_type != Run::RT_Iteration || r.error_occurred)
                continue;

            // Must come before the number is parsed: this benchmark takes no argument, and
            // std::stol throws on empty text.
            if (r.run_name.function_name == "longStereoFile")
            {
                longFileRuns.push_back ({ r.counters.at ("velmora_s").value, r.counters.at ("peer_s").value, r.counters.at ("peer_at_end_s").value });
                continue;
            }

            const long argument = std::stol (r.run_name.args.substr (0, r.run_name.args.find ('/')));
            // The reported time is per iteration in the benchmark's own unit, so dividing by the
            // unit's multiplier gives seconds whatever unit was chosen: 4000 ms / 1000 = 4 s.
            const double seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier (r.time_unit);
            auto [entry, added] = least[r.run_name.function_name].try_emplace (argument, seconds);

            if (! added && seconds < entry->second)
                entry->second = seconds;
        }
    }
};
}

// The arguments 1 and 2 are the job counts main looks up, and its "best of three" rests on the
// three repetitions here.
BENCHMARK (folderOfShortFiles)->Arg (1)->Arg (2)->UseManualTime()->Iterations (1)->Repetitions (3)->Unit (benchmark::kSecond);
BENCHMARK (longStereoFile)->UseManualTime()->Iterations (1)->Repetitions (7)->Unit (benchmark::kSecond);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    std::printf ("Writing the material into %s ...\n", material().folder.c_str());

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    const auto& folder = reporter.least["folderOfShortFiles"];

    // Both job counts are needed for the comparison. A filter or a failed run can leave one out,
    // and at() would then throw.
    if (folder.count (1) != 0 && folder.count (2) != 0)
    {
        // Turns the least seconds into files per second: 4 s with one job and 2.5 s with two give
        // 50 and 80, printed as 1.60 times as many.
        const double one = shortFileCount / folder.at (1), two = shortFileCount / folder.at (2);
        std::printf ("\nvelmora-meter over a folder of %d files of %.0f s (stereo, 48 kHz, 16-bit WAV), best of three, on %ld cores:\n"
                     "  1 job:  %7.1f files per second\n  2 jobs: %7.1f files per second (%.2f times as many)\n",
                     shortFileCount, shortFileSeconds, sysconf (_SC_NPROCESSORS_ONLN), one, two, two / one);
    }

    if (const auto& runs = reporter.longFileRuns; ! runs.empty())
    {
        // Starts from the first run, which the condition above guarantees to exist, and is lowered
        // column by column, so the three least times may stem from different repetitions.
        std::array<double, 3> leastOf { runs[0] };
        std::vector<double> ratios;

        for (const auto& r : runs)
        {
            for (size_t k = 0; k < 3; ++k)
                leastOf[k] = std::min (leastOf[k], r[k]);

            // Both times come from one repetition, so slow drift of the machine largely cancels in
            // the ratio.
            ratios.push_back (r[0] / r[1]);
        }

        std::sort (ratios.begin(), ratios.end());
        // The median is the element at half the count: index 3, the fourth of seven sorted ratios.
        // With an even count it would be the upper of the middle two.
        std::printf ("\nProcessor time of the whole process on %.0f s of stereo 48 kHz (24-bit WAV), least of %zu runs side by side:\n"
                     "  velmora-meter (every report, sliding maxima, needles)         %6.3f s\n"
                     "  libebur128 peer (M, S, I, LRA, true peak read every 100 ms)   %6.3f s\n"
                     "  ratio velmora-meter / peer                                    %6.3f (at most 1.0; aim 0.5)\n"
                     "    the same run by run: least %.3f, median %.3f, most %.3f\n"
                     "  libebur128 peer reading I and LRA only at the end             %6.3f s (ratio %.3f)\n",
                     longFileSeconds, runs.size(), leastOf[0], leastOf[1], leastOf[0] / leastOf[1], ratios.front(), ratios[ratios.size() / 2], ratios.back(),
                     leastOf[2], leastOf[0] / leastOf[2]);
    }

    benchmark::Shutdown();
    // Done last, because the summary is finished with the files by now. A removal that fails makes
    // the program return 1 even though the measurements were printed.
    std::string command = "rm -rf '" + material().folder + "'";
    return std::system (command.c_str()) == 0 ? 0 : 1;
}
