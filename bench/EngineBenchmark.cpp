// Cost of the whole metering engine per stereo frame, against libebur128 doing loudness and true
// peak on the same signal in the same run, read every 100 ms as a meter reads it.

#include "meter/MeterEngine.h"
#include "meter/TruePeakDetector.h"
#include "meter/TruePeakKernels.h"

#include <benchmark/benchmark.h>
#include <ebur128.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
// Frames handed to either meter per call. It is shorter than the 4410 frames of the shortest read
// interval, so the libebur128 loop never owes two readings after one block.
constexpr int blockSize = 512;
constexpr double programmeSeconds = 10.0;

/** Ten seconds of stereo programme: two tones under noise, different in each channel. */
struct Programme
{
    std::vector<float> left, right, interleaved;

    explicit Programme (double rate)
    {
        // 441000 frames at 44.1 kHz, 1920000 at 192 kHz: the duration is fixed and the work grows
        // with the rate, which is why costs are given per frame.
        const auto frames = static_cast<size_t> (rate * programmeSeconds);
        // The fixed seed gives the same noise each time a programme is built, so runs stay
        // comparable. Both channels draw from this one generator in turn, which is what makes
        // their noise differ.
        std::mt19937 random (7);
        std::normal_distribution<float> noise (0.0f, 0.05f);
        left.resize (frames);
        right.resize (frames);
        interleaved.resize (frames * 2);

        for (size_t n = 0; n < frames; ++n)
        {
            const double t = static_cast<double> (n) / rate;
            left[n] = static_cast<float> (0.3 * std::sin (2.0 * 3.14159265358979 * 440.0 * t)) + noise (random);
            right[n] = static_cast<float> (0.2 * std::sin (2.0 * 3.14159265358979 * 1234.5 * t)) + noise (random);
            interleaved[2 * n] = left[n];
            interleaved[2 * n + 1] = right[n];
        }
    }
};

const Programme& programmeAt (double rate)
{
    // Built the first time a rate is asked for and shared by both meters and all repetitions after
    // that. A std::map keeps its nodes in place, so references handed out earlier stay valid when
    // another rate is added.
    static std::map<double, Programme> programmes;
    return programmes.try_emplace (rate, rate).first->second;
}

void setCounters (benchmark::State& state, double rate)
{
    // Frames metered over all iterations. kIsRate divides a counter by the measured time and
    // kInvert turns the result over: one iteration at 48 kHz is 480000 frames, and if it took 4.8
    // ms, 0.0048 / (480000 * 1e-9) gives 10 ns per frame.
    const auto frames = static_cast<double> (state.iterations()) * rate * programmeSeconds;
    state.counters["ns_per_frame"] = benchmark::Counter (frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_realtime"] = benchmark::Counter (frames / rate, benchmark::Counter::kIsRate);
}

void velmoraEngine (benchmark::State& state)
{
    const double rate = static_cast<double> (state.range (0));
    const auto& programme = programmeAt (rate);
    const auto frames = programme.left.size();
    velmora::MeterEngine engine;
    velmora::MeterSnapshot snapshot;

    for (auto _ : state)
    {
        // Runs inside the timed part, so its cost is included and spread over the ten seconds of
        // frames.
        engine.prepare (rate);

        for (size_t start = 0; start < frames; start += blockSize)
        {
            // The last block may be short: 441000 frames are 861 blocks of 512 and one of 168.
            const int n = static_cast<int> (std::min<size_t> (blockSize, frames - start));
            engine.process (programme.left.data() + start, programme.right.data() + start, n);
            engine.publish (snapshot);
        }

        // Uses a published value, so the compiler cannot discard the metering as dead work.
        benchmark::DoNotOptimize (snapshot.integrated.load());
    }

    setCounters (state, rate);
    state.SetLabel (std::string ("true peak: ") + velmora::truePeakKernelName());
}

void libebur128 (benchmark::State& state)
{
    const double rate = static_cast<double> (state.range (0));
    const auto& programme = programmeAt (rate);
    const auto frames = programme.left.size();
    const auto readEvery = static_cast<size_t> (std::lround (rate * 0.1));

    for (auto _ : state)
    {
        // Creating and destroying the state stays off the clock. A new state for each pass also
        // keeps the integrated loudness from carrying over the blocks of the pass before.
        state.PauseTiming();
        ebur128_state* meter = ebur128_init (2, static_cast<unsigned long> (rate), EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
        state.ResumeTiming();

        size_t sinceRead = 0;
        double readings[6] {};

        for (size_t start = 0; start < frames; start += blockSize)
        {
            const size_t n = std::min<size_t> (blockSize, frames - start);
            ebur128_add_frames_float (meter, programme.interleaved.data() + 2 * start, n);
            sinceRead += n;

            if (sinceRead >= readEvery)
            {
                // Keeps the remainder instead of zeroing it, so that readings average one per 100
                // ms although blocks do not divide the interval. At 48 kHz the first comes after
                // 10 blocks (5120 frames, 320 left over), the next after 9 more (4928, 128 left
                // over).
                sinceRead -= readEvery;
                ebur128_loudness_momentary (meter, &readings[0]);
                ebur128_loudness_shortterm (meter, &readings[1]);
                ebur128_loudness_global (meter, &readings[2]);
                ebur128_prev_true_peak (meter, 0, &readings[3]);
                ebur128_prev_true_peak (meter, 1, &readings[4]);
            }
        }

        benchmark::DoNotOptimize (readings);
        state.PauseTiming();
        ebur128_destroy (&meter);
        state.ResumeTiming();
    }

    setCounters (state, rate);
}

/** Keeps each run's cost per frame so that main can print the ratio of the two meters. */
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // By benchmark function name, then by rate. The inner map is ordered, so main's tables come
    // out in rising rate.
    std::map<std::string, std::map<long, double>> nanosecondsPerFrame;
    std::map<std::string, std::map<long, double>> multiplyAddsPerFrame;

    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
        {
            // Repetitions also produce aggregate rows such as mean and median; these must not
            // compete with the measured runs for the least time.
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;

            // The lookups below throw if a benchmark has no ns_per_frame counter or no number as
            // its first argument, so whatever is registered in this program has to supply both.
            // The rate is the text before the first slash, or all of it when there is none.
            const auto name = run.run_name.function_name;
            const auto slash = run.run_name.args.find ('/');
            const long rate = std::stol (run.run_name.args.substr (0, slash));
            // The least of the repetitions: on a shared machine noise only ever adds time.
            const double ns = run.counters.at ("ns_per_frame");
            // The first repetition is inserted and later ones replace it only when lower: 10.4,
            // 9.8, 10.1 leaves 9.8.
            auto [entry, added] = nanosecondsPerFrame[name].try_emplace (rate, ns);
            if (! added && ns < entry->second)
                entry->second = ns;

            if (const auto products = run.counters.find ("multiply_adds_per_frame"); products != run.counters.end())
                multiplyAddsPerFrame[name][rate] = products->second;
        }
    }
};
}

// Each at every rate, five times over; the summary takes each one's fastest repetition.
BENCHMARK (velmoraEngine)->Arg (44100)->Arg (48000)->Arg (96000)->Arg (192000)->Unit (benchmark::kMillisecond)->MinTime (0.3)->Repetitions (5);
// The rates must match those of velmoraEngine, since main pairs the two by rate. The function
// names matter too: main looks the results up by them.
BENCHMARK (libebur128)->Arg (44100)->Arg (48000)->Arg (96000)->Arg (192000)->Unit (benchmark::kMillisecond)->MinTime (0.3)->Repetitions (5);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    // A benchmark left out by a command-line filter yields an empty map here, and its rows or
    // ratios then drop out or print as 0.
    const auto& ours = reporter.nanosecondsPerFrame["velmoraEngine"];
    const auto& theirs = reporter.nanosecondsPerFrame["libebur128"];

    std::printf ("\nWhole engine (VU and both PPM ballistics on L, R, mid; true peak on L, R; loudness), stereo,\n"
                 "against libebur128 (M | S | I | TRUE_PEAK, read every 100 ms); fastest of five runs each:\n");
    std::printf ("%10s %18s %18s %12s %16s\n", "rate", "Velmora ns/frame", "libebur128 ns/fr", "ratio", "x real time");

    for (const auto& [rate, ns] : ours)
    {
        const auto other = theirs.find (rate);
        const double ratio = other != theirs.end() ? ns / other->second : 0.0;
        // The last column is seconds of audio per second of work: 10 ns per frame at 48 kHz gives
        // 1e9 / 480000, about 2083.
        std::printf ("%10ld %18.2f %18.2f %12.3f %16.0f\n", rate, ns, other != theirs.end() ? other->second : 0.0, ratio,
                     1e9 / (ns * static_cast<double> (rate)));
    }

    // The true-peak detector alone (TruePeakBenchmark.cpp), each kernel against the floor.
    const auto& floor = reporter.nanosecondsPerFrame["avx2Floor"];

    // Indexing may insert empty entries, which leaves the references taken above valid.
    if (! reporter.nanosecondsPerFrame["avx2Kernel"].empty() || ! reporter.nanosecondsPerFrame["sse2Kernel"].empty())
    {
        std::printf ("\nTrue-peak detector alone, stereo, blocks of 4096; the floor is the same multiply-adds back to back\n"
                     "in registers (eight lanes, fused), measured in this run:\n");
        std::printf ("%10s %10s %12s %18s %16s %16s\n", "rate", "kernel", "ns/frame", "multiply-adds/fr", "floor ns/frame", "ratio to floor");

        for (const char* kernel : { "avx2Kernel", "sse2Kernel", "scalarKernel" })
            for (const auto& [rate, ns] : reporter.nanosecondsPerFrame[kernel])
            {
                const auto f = floor.find (rate);
                const double floorNs = f != floor.end() ? f->second : 0.0;
                // Cuts the six letters of "Kernel" off the name, so "avx2Kernel" prints as "avx2".
                // The temporary string lives until printf returns, which keeps the c_str() pointer
                // good.
                std::printf ("%10ld %10s %12.2f %18.0f %16.2f %16.2f\n", rate, std::string (kernel).substr (0, std::string (kernel).size() - 6).c_str(), ns,
                             reporter.multiplyAddsPerFrame[kernel][rate], floorNs, floorNs > 0.0 ? ns / floorNs : 0.0);
            }
    }

    benchmark::Shutdown();
    return 0;
}
