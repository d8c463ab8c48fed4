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

inline float horizontalMaximum (__m256 v) noexcept
{
    const __m128 quad = _mm_max_ps (_mm256_castps256_ps128 (v), _mm256_extractf128_ps (v, 1));
    const __m128 pair = _mm_max_ps (quad, _mm_movehl_ps (quad, quad));
    return _mm_cvtss_f32 (_mm_max_ss (pair, _mm_shuffle_ps (pair, pair, 1)));
}

struct Avx2Ops
{
    /** Sixty-four first-stage outputs, as eight vectors of eight consecutive ones. Taps are taken
        in eight interleaved sets (k = r, r + 8, r + 16, ...): for one set, the eight vectors read
        the same stretch of history eight values apart, so each step loads one new vector and
        passes the window along, and every product's operands are already in registers. Each
        output sums its taps in the same order whatever else is computed. */
    template <int n>
    static void firstStageRun (const float* c, const float* h, float* y) noexcept
    {
        static_assert (n % 64 == 0, "the filter length must be a multiple of 64");
        __m256 a0 = _mm256_setzero_ps(), a1 = a0, a2 = a0, a3 = a0, a4 = a0, a5 = a0, a6 = a0, a7 = a0;

        for (int r = 0; r < 8; ++r)
        {
            const float* v = h + r;
            const float* cr = c + r;
            __m256 w0 = _mm256_loadu_ps (v), w1 = _mm256_loadu_ps (v + 8), w2 = _mm256_loadu_ps (v + 16), w3 = _mm256_loadu_ps (v + 24);
            __m256 w4 = _mm256_loadu_ps (v + 32), w5 = _mm256_loadu_ps (v + 40), w6 = _mm256_loadu_ps (v + 48), w7;

            // One step: tap cr[8 s], the window holding the vectors s .. s + 7 (the last loaded now).
#define VELMORA_TRUE_PEAK_STEP(s, x0, x1, x2, x3, x4, x5, x6, x7)                                                                                              \
    {                                                                                                                                                          \
        x7 = _mm256_loadu_ps (v + 8 * ((s) + 7));                                                                                                              \
        const __m256 ck = _mm256_broadcast_ss (cr + 8 * (s));                                                                                                  \
        a0 = _mm256_fmadd_ps (ck, x0, a0);                                                                                                                     \
        a1 = _mm256_fmadd_ps (ck, x1, a1);                                                                                                                     \
        a2 = _mm256_fmadd_ps (ck, x2, a2);                                                                                                                     \
        a3 = _mm256_fmadd_ps (ck, x3, a3);                                                                                                                     \
        a4 = _mm256_fmadd_ps (ck, x4, a4);                                                                                                                     \
        a5 = _mm256_fmadd_ps (ck, x5, a5);                                                                                                                     \
        a6 = _mm256_fmadd_ps (ck, x6, a6);                                                                                                                     \
        a7 = _mm256_fmadd_ps (ck, x7, a7);                                                                                                                     \
    }

            for (int s = 0; s < n / 8; s += 8)
            {
                VELMORA_TRUE_PEAK_STEP (s, w0, w1, w2, w3, w4, w5, w6, w7)
                VELMORA_TRUE_PEAK_STEP (s + 1, w1, w2, w3, w4, w5, w6, w7, w0)
                VELMORA_TRUE_PEAK_STEP (s + 2, w2, w3, w4, w5, w6, w7, w0, w1)
                VELMORA_TRUE_PEAK_STEP (s + 3, w3, w4, w5, w6, w7, w0, w1, w2)
                VELMORA_TRUE_PEAK_STEP (s + 4, w4, w5, w6, w7, w0, w1, w2, w3)
                VELMORA_TRUE_PEAK_STEP (s + 5, w5, w6, w7, w0, w1, w2, w3, w4)
                VELMORA_TRUE_PEAK_STEP (s + 6, w6, w7, w0, w1, w2, w3, w4, w5)
                VELMORA_TRUE_PEAK_STEP (s + 7, w7, w0, w1, w2, w3, w4, w5, w6)
            }
#undef VELMORA_TRUE_PEAK_STEP
        }

        _mm256_storeu_ps (y, a0);
        _mm256_storeu_ps (y + 8, a1);
        _mm256_storeu_ps (y + 16, a2);
        _mm256_storeu_ps (y + 24, a3);
        _mm256_storeu_ps (y + 32, a4);
        _mm256_storeu_ps (y + 40, a5);
        _mm256_storeu_ps (y + 48, a6);
        _mm256_storeu_ps (y + 56, a7);
    }

    /** A run's first-stage outputs, a whole group of sixty-four at a time (the history is padded
        with zeros to a whole group, and the outputs have room for it), so an output never depends
        on the run's length. */
    template <int n>
    static void firstStage (const float* c, const float* history, int count, float* y) noexcept
    {
        for (int i = 0; i < count; i += firstStageGroup)
            firstStageRun<n> (c, history + i, y + i);
    }

    /** The phase filters for 8 x `groups` consecutive inputs, one input per lane: each coefficient
        is broadcast once for all of them, and the phases come out interleaved as the examination
        reads them (the input itself as phase 0). */
    template <int phases, int groups>
    static void secondStageGroups (const float (*rows)[secondTaps], const float* inputs, float* out) noexcept
    {
        __m256 p[arraySize (groups)][arraySize (phases)];

        for (int g = 0; g < groups; ++g)
            for (int q = 1; q < phases; ++q)
                p[g][q] = _mm256_setzero_ps();

        for (int t = 0; t < secondTaps; ++t)
        {
            __m256 coefficient[arraySize (phases)];

            for (int q = 1; q < phases; ++q)
                coefficient[q] = _mm256_broadcast_ss (&rows[q][t]);

            for (int g = 0; g < groups; ++g)
            {
                const __m256 x = _mm256_loadu_ps (inputs + 8 * g + t);

                for (int q = 1; q < phases; ++q)
                    p[g][q] = _mm256_fmadd_ps (coefficient[q], x, p[g][q]);
            }
        }

        for (int g = 0; g < groups; ++g, out += 8 * phases)
        {
            const __m256 p0 = _mm256_loadu_ps (inputs + 8 * g + 7);

            if constexpr (phases == 4)
            {
                const __m256 t0 = _mm256_unpacklo_ps (p0, p[g][1]), t1 = _mm256_unpackhi_ps (p0, p[g][1]);
                const __m256 t2 = _mm256_unpacklo_ps (p[g][2], p[g][3]), t3 = _mm256_unpackhi_ps (p[g][2], p[g][3]);
                const __m256 u0 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0)), u1 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
                const __m256 u2 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0)), u3 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
                _mm256_storeu_ps (out, _mm256_permute2f128_ps (u0, u1, 0x20));
                _mm256_storeu_ps (out + 8, _mm256_permute2f128_ps (u2, u3, 0x20));
                _mm256_storeu_ps (out + 16, _mm256_permute2f128_ps (u0, u1, 0x31));
                _mm256_storeu_ps (out + 24, _mm256_permute2f128_ps (u2, u3, 0x31));
            }
            else
            {
                static_assert (phases == 2, "two or four phases");
                const __m256 t0 = _mm256_unpacklo_ps (p0, p[g][1]), t1 = _mm256_unpackhi_ps (p0, p[g][1]);
                _mm256_storeu_ps (out, _mm256_permute2f128_ps (t0, t1, 0x20));
                _mm256_storeu_ps (out + 8, _mm256_permute2f128_ps (t0, t1, 0x31));
            }
        }
    }

    /** Second-stage values for `count` inputs: sixteen inputs at a time, then eight (the inputs are
        padded, and the output may run up to seven inputs' values past the end). */
    template <int phases>
    static void secondStage (const float (*rows)[secondTaps], const float* inputs, int count, float* out) noexcept
    {
        int j = 0;

        for (; j + 16 <= count; j += 16)
            secondStageGroups<phases, 2> (rows, inputs + j, out + phases * j);

        for (; j < count; j += 8)
            secondStageGroups<phases, 1> (rows, inputs + j, out + phases * j);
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
            if (values != nullptr)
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
