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

inline float horizontalMaximum (__m256 v) noexcept
{
    const __m128 quad = _mm_max_ps (_mm256_castps256_ps128 (v), _mm256_extractf128_ps (v, 1));
    const __m128 pair = _mm_max_ps (quad, _mm_movehl_ps (quad, quad));
    return _mm_cvtss_f32 (_mm_max_ss (pair, _mm_shuffle_ps (pair, pair, 1)));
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
            a0 = _mm256_fmadd_ps (_mm256_load_ps (c + k), _mm256_loadu_ps (w + k), a0);
            a1 = _mm256_fmadd_ps (_mm256_load_ps (c + k + 8), _mm256_loadu_ps (w + k + 8), a1);
            a2 = _mm256_fmadd_ps (_mm256_load_ps (c + k + 16), _mm256_loadu_ps (w + k + 16), a2);
            a3 = _mm256_fmadd_ps (_mm256_load_ps (c + k + 24), _mm256_loadu_ps (w + k + 24), a3);
        }

        return horizontalSum (_mm256_add_ps (_mm256_add_ps (a0, a1), _mm256_add_ps (a2, a3)));
    }

    /** First-stage outputs for `count` consecutive windows of the history. Every output lane sums
        each quarter of the taps in its own accumulator and adds the quarters the same way, so an
        output does not depend on where it falls in a block. Sixteen outputs at a time keep eight
        accumulators in flight (throughput- rather than latency-bound) and load each coefficient
        once for all sixteen; a remainder is done eight at a time (the history is padded for it). */
    template <int n>
    static void firstStage (const float* c, const float* history, int count, float* y) noexcept
    {
        constexpr int quarter = n / 4;
        int i = 0;

        for (; i + 16 <= count; i += 16)
        {
            const float* h = history + i;
            __m256 a0 = _mm256_setzero_ps(), a1 = _mm256_setzero_ps(), a2 = _mm256_setzero_ps(), a3 = _mm256_setzero_ps();
            __m256 b0 = _mm256_setzero_ps(), b1 = _mm256_setzero_ps(), b2 = _mm256_setzero_ps(), b3 = _mm256_setzero_ps();

            for (int k = 0; k < quarter; ++k)
            {
                const __m256 c0 = _mm256_broadcast_ss (c + k), c1 = _mm256_broadcast_ss (c + k + quarter);
                const __m256 c2 = _mm256_broadcast_ss (c + k + 2 * quarter), c3 = _mm256_broadcast_ss (c + k + 3 * quarter);
                a0 = _mm256_fmadd_ps (c0, _mm256_loadu_ps (h + k), a0);
                a1 = _mm256_fmadd_ps (c1, _mm256_loadu_ps (h + k + quarter), a1);
                a2 = _mm256_fmadd_ps (c2, _mm256_loadu_ps (h + k + 2 * quarter), a2);
                a3 = _mm256_fmadd_ps (c3, _mm256_loadu_ps (h + k + 3 * quarter), a3);
                b0 = _mm256_fmadd_ps (c0, _mm256_loadu_ps (h + k + 8), b0);
                b1 = _mm256_fmadd_ps (c1, _mm256_loadu_ps (h + k + quarter + 8), b1);
                b2 = _mm256_fmadd_ps (c2, _mm256_loadu_ps (h + k + 2 * quarter + 8), b2);
                b3 = _mm256_fmadd_ps (c3, _mm256_loadu_ps (h + k + 3 * quarter + 8), b3);
            }

            _mm256_storeu_ps (y + i, _mm256_add_ps (_mm256_add_ps (a0, a1), _mm256_add_ps (a2, a3)));
            _mm256_storeu_ps (y + i + 8, _mm256_add_ps (_mm256_add_ps (b0, b1), _mm256_add_ps (b2, b3)));
        }

        for (; i < count; i += 8)
        {
            const float* h = history + i;
            __m256 a0 = _mm256_setzero_ps(), a1 = _mm256_setzero_ps(), a2 = _mm256_setzero_ps(), a3 = _mm256_setzero_ps();

            for (int k = 0; k < quarter; ++k)
            {
                a0 = _mm256_fmadd_ps (_mm256_broadcast_ss (c + k), _mm256_loadu_ps (h + k), a0);
                a1 = _mm256_fmadd_ps (_mm256_broadcast_ss (c + k + quarter), _mm256_loadu_ps (h + k + quarter), a1);
                a2 = _mm256_fmadd_ps (_mm256_broadcast_ss (c + k + 2 * quarter), _mm256_loadu_ps (h + k + 2 * quarter), a2);
                a3 = _mm256_fmadd_ps (_mm256_broadcast_ss (c + k + 3 * quarter), _mm256_loadu_ps (h + k + 3 * quarter), a3);
            }

            _mm256_storeu_ps (y + i, _mm256_add_ps (_mm256_add_ps (a0, a1), _mm256_add_ps (a2, a3)));
        }
    }

    template <int phases>
    static void secondStage (const float (*rows)[secondTaps], const float* inputs, int count, float* out) noexcept
    {
        // The phase filters stay in registers for the whole run.
        const __m256 r1a = _mm256_load_ps (rows[1]), r1b = _mm256_load_ps (rows[1] + 8);

        if constexpr (phases == 4)
        {
            const __m256 r2a = _mm256_load_ps (rows[2]), r2b = _mm256_load_ps (rows[2] + 8);
            const __m256 r3a = _mm256_load_ps (rows[3]), r3b = _mm256_load_ps (rows[3] + 8);

            for (int j = 0; j < count; ++j, out += 4)
            {
                const __m256 older = _mm256_loadu_ps (inputs + j), newer = _mm256_loadu_ps (inputs + j + 8);
                const __m256 p1 = _mm256_fmadd_ps (r1b, newer, _mm256_mul_ps (r1a, older));
                const __m256 p2 = _mm256_fmadd_ps (r2b, newer, _mm256_mul_ps (r2a, older));
                const __m256 p3 = _mm256_fmadd_ps (r3b, newer, _mm256_mul_ps (r3a, older));

                // One reduction for the three phases: lanes end up as the sums of phases 1, 2, 3, 3;
                // the fourth lane is overwritten by the next input's first value.
                const __m256 h = _mm256_hadd_ps (_mm256_hadd_ps (p1, p2), _mm256_hadd_ps (p3, p3));
                out[0] = inputs[j + 7];
                _mm_storeu_ps (out + 1, _mm_add_ps (_mm256_castps256_ps128 (h), _mm256_extractf128_ps (h, 1)));
            }
        }
        else
        {
            static_assert (phases == 2, "two or four phases");

            for (int j = 0; j < count; ++j, out += 2)
            {
                const __m256 older = _mm256_loadu_ps (inputs + j), newer = _mm256_loadu_ps (inputs + j + 8);
                out[0] = inputs[j + 7];
                out[1] = horizontalSum (_mm256_fmadd_ps (r1b, newer, _mm256_mul_ps (r1a, older)));
            }
        }
    }

    static float examine (const float* over, int count, float* values) noexcept
    {
        const __m256 signBit = _mm256_set1_ps (-0.0f);
        const __m256 two = _mm256_set1_ps (2.0f), eight = _mm256_set1_ps (8.0f), zero = _mm256_setzero_ps();
        __m256 maximum = zero;
        int q = 0;

        for (; q + 8 <= count; q += 8)
        {
            const __m256 a = _mm256_loadu_ps (over + q), b = _mm256_loadu_ps (over + q + 1), c = _mm256_loadu_ps (over + q + 2);
            const __m256 ma = _mm256_andnot_ps (signBit, a), mb = _mm256_andnot_ps (signBit, b), mc = _mm256_andnot_ps (signBit, c);
            // Same operations in the same order as the scalar examination, without fusing.
            const __m256 d = _mm256_add_ps (_mm256_sub_ps (a, _mm256_mul_ps (two, b)), c);
            const __m256 slope = _mm256_sub_ps (c, a);
            const __m256 vertex = _mm256_andnot_ps (signBit, _mm256_sub_ps (b, _mm256_div_ps (_mm256_mul_ps (slope, slope), _mm256_mul_ps (eight, d))));
            const __m256 peak =
                _mm256_and_ps (_mm256_and_ps (_mm256_cmp_ps (mb, ma, _CMP_GE_OQ), _mm256_cmp_ps (mb, mc, _CMP_GE_OQ)), _mm256_cmp_ps (d, zero, _CMP_NEQ_UQ));
            const __m256 value = _mm256_max_ps (mc, _mm256_and_ps (peak, vertex));
            _mm256_storeu_ps (values + q, value);
            maximum = _mm256_max_ps (maximum, value);
        }

        return examineScalar (over, q, count, values, horizontalMaximum (maximum));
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
