// The true-peak detector alone, in each of its kernels, against the floor of its arithmetic: the
// multiply-adds its two interpolation stages need per stereo frame, run back to back in registers
// with nothing else (eight lanes, fused, as many chains as hide the latency), measured in the same
// run. At 44.1 and 48 kHz a channel's sample takes 256 first-stage products and 2 x 3 x 16 for
// the phases of the second stage: 704 per stereo frame.

#include "meter/TruePeakDetector.h"
#include "meter/TruePeakKernels.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <random>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace
{
constexpr int block = 4096;

/** Products per stereo frame for a detector's configuration. */
double multiplyAddsPerFrame (const velmora::TruePeakState& s)
{
    const int inputsPerSample = s.firstStageOn ? 2 : 1;
    const int perChannel = (s.firstStageOn ? s.tapCount : 0) + inputsPerSample * (s.phaseCount - 1) * velmora::TruePeakState::secondTaps;
    return 2.0 * perChannel;
}

std::vector<float> programme (int seed)
{
    std::mt19937 random (static_cast<unsigned> (seed));
    std::normal_distribution<float> noise (0.0f, 0.1f);
    std::vector<float> samples (block);

    for (int n = 0; n < block; ++n)
        samples[static_cast<size_t> (n)] = 0.3f * std::sin (0.0577f * static_cast<float> (n)) + noise (random);

    return samples;
}

void detector (benchmark::State& state, velmora::TruePeakKernel kernel)
{
    if (kernel == nullptr)
    {
        state.SkipWithError ("this build or processor has no such kernel");
        return;
    }

    velmora::TruePeakDetector prepared;
    prepared.prepare (static_cast<double> (state.range (0)));
    velmora::TruePeakState left = prepared.getState(), right = prepared.getState();
    const auto l = programme (1), r = programme (2);

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (kernel (left, l.data(), block, nullptr));
        benchmark::DoNotOptimize (kernel (right, r.data(), block, nullptr));
    }

    const double frames = static_cast<double> (state.iterations()) * block;
    state.counters["ns_per_frame"] = benchmark::Counter (frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["multiply_adds_per_frame"] = multiplyAddsPerFrame (left);
}

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
/** `vectors` fused multiply-adds of eight lanes, in ten independent chains. */
__attribute__ ((target ("avx2,fma"), noinline)) float fusedMultiplyAdds (long vectors, float seed)
{
    __m256 a[10];
    const __m256 x = _mm256_set1_ps (0.999f), y = _mm256_set1_ps (seed);

    for (auto& v : a)
        v = _mm256_set1_ps (seed);

    for (long n = 0; n < vectors; n += 10)
        for (auto& v : a)
            v = _mm256_fmadd_ps (v, x, y);

    __m256 sum = a[0];

    for (int k = 1; k < 10; ++k)
        sum = _mm256_add_ps (sum, a[k]);

    return _mm256_cvtss_f32 (sum);
}

void avx2Floor (benchmark::State& state)
{
    if (velmora::truePeakKernelAvx2() == nullptr || std::string (velmora::truePeakKernelName()) != "avx2+fma")
    {
        state.SkipWithError ("no AVX2 and FMA here");
        return;
    }

    velmora::TruePeakDetector prepared;
    prepared.prepare (static_cast<double> (state.range (0)));
    const double perFrame = multiplyAddsPerFrame (prepared.getState());
    const long vectorsPerBlock = static_cast<long> (std::ceil (perFrame * block / 8.0));

    float seed = 0.5f;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (seed);
        benchmark::DoNotOptimize (fusedMultiplyAdds (vectorsPerBlock, seed));
    }

    const double frames = static_cast<double> (state.iterations()) * block;
    state.counters["ns_per_frame"] = benchmark::Counter (frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["multiply_adds_per_frame"] = perFrame;
}

BENCHMARK (avx2Floor)->Arg (48000)->Arg (96000)->Arg (192000)->MinTime (0.3);
#endif

void scalarKernel (benchmark::State& s) { detector (s, velmora::truePeakKernelScalar()); }
void sse2Kernel (benchmark::State& s) { detector (s, velmora::truePeakKernelSse2()); }
void avx2Kernel (benchmark::State& s) { detector (s, velmora::truePeakKernelName() == std::string ("avx2+fma") ? velmora::truePeakKernelAvx2() : nullptr); }
}

BENCHMARK (avx2Kernel)->Arg (48000)->Arg (96000)->Arg (192000)->MinTime (0.3);
BENCHMARK (sse2Kernel)->Arg (48000)->Arg (96000)->Arg (192000)->MinTime (0.3);
BENCHMARK (scalarKernel)->Arg (48000)->Arg (96000)->Arg (192000)->MinTime (0.3);
