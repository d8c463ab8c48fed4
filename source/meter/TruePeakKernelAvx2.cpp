// Eight-lane kernel with fused multiply-adds. This file alone is compiled for AVX2 and FMA; it runs
// only where the processor reports both (see TruePeakKernelDispatch.cpp).

#include "TruePeakKernels.h"

#if defined(__AVX2__) && defined(__FMA__)
 #define VELMORA_HAS_AVX2_KERNEL 1
 #include <immintrin.h>
#else
 #define VELMORA_HAS_AVX2_KERNEL 0
#endif

#if VELMORA_HAS_AVX2_KERNEL
 #include "TruePeakKernelBody.h"

namespace
{

inline float horizontalSum (__m256 v) noexcept
{
    const __m128 quad = _mm_add_ps (_mm256_castps256_ps128 (v), _mm256_extractf128_ps (v, 1));
    const __m128 pair = _mm_add_ps (quad, _mm_movehl_ps (quad, quad));
    return _mm_cvtss_f32 (_mm_add_ss (pair, _mm_shuffle_ps (pair, pair, 1)));
}

struct Avx2Ops
{
    template <int n>
    static float dot (const float* c, const float* w) noexcept
    {
        static_assert (n % 32 == 0, "the filter length must be a multiple of 32");

        // Four independent accumulators keep both FMA units busy despite their latency.
        __m256 a0 = _mm256_setzero_ps(), a1 = _mm256_setzero_ps(), a2 = _mm256_setzero_ps(), a3 = _mm256_setzero_ps();

        for (int k = 0; k < n; k += 32)
        {
            a0 = _mm256_fmadd_ps (_mm256_load_ps (c + k),      _mm256_loadu_ps (w + k),      a0);
            a1 = _mm256_fmadd_ps (_mm256_load_ps (c + k + 8),  _mm256_loadu_ps (w + k + 8),  a1);
            a2 = _mm256_fmadd_ps (_mm256_load_ps (c + k + 16), _mm256_loadu_ps (w + k + 16), a2);
            a3 = _mm256_fmadd_ps (_mm256_load_ps (c + k + 24), _mm256_loadu_ps (w + k + 24), a3);
        }

        return horizontalSum (_mm256_add_ps (_mm256_add_ps (a0, a1), _mm256_add_ps (a2, a3)));
    }

    template <int phases>
    static void phaseOutputs (const float (*rows)[velmora::TruePeakState::secondTaps], const float* window, float* out) noexcept
    {
        const __m256 older = _mm256_loadu_ps (window);
        const __m256 newer = _mm256_loadu_ps (window + 8);

        const auto phaseSum = [&] (int phase) noexcept
        {
            return _mm256_fmadd_ps (_mm256_load_ps (rows[phase] + 8), newer,
                                    _mm256_mul_ps (_mm256_load_ps (rows[phase]), older));
        };

        if constexpr (phases == 4)
        {
            // One reduction for all three phases: lanes end up as the sums of phases 1, 2, 3, 3.
            const __m256 p1 = phaseSum (1), p2 = phaseSum (2), p3 = phaseSum (3);
            const __m256 h = _mm256_hadd_ps (_mm256_hadd_ps (p1, p2), _mm256_hadd_ps (p3, p3));
            _mm_storeu_ps (out + 1, _mm_add_ps (_mm256_castps256_ps128 (h), _mm256_extractf128_ps (h, 1)));
        }
        else
        {
            for (int phase = 1; phase < phases; ++phase)
                out[phase] = horizontalSum (phaseSum (phase));
        }
    }
};

} // namespace
#endif

namespace velmora
{

TruePeakKernel truePeakKernelAvx2() noexcept
{
#if VELMORA_HAS_AVX2_KERNEL
    return &runKernel<Avx2Ops>;
#else
    return nullptr;
#endif
}

} // namespace velmora
