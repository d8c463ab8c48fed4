// Four-lane kernel for every x86-64 processor (SSE2 is part of the baseline).

#include "TruePeakKernels.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define VELMORA_HAS_SSE2_KERNEL 1
#include <emmintrin.h>
#else
#define VELMORA_HAS_SSE2_KERNEL 0
#endif

#if VELMORA_HAS_SSE2_KERNEL
#include "TruePeakKernelBody.h"

namespace
{

struct Sse2Ops
{
    /** First-stage outputs for `vectors` x 4 consecutive windows of the history, each coefficient
        broadcast once for all of them and each output's taps summed in order in its own lane. */
    template <int n, int vectors>
    static void firstStageVectors (const float* c, const float* h, float* y) noexcept
    {
        __m128 a[arraySize (vectors)];

        for (auto& v : a)
            v = _mm_setzero_ps();

        for (int k = 0; k < n; ++k)
        {
            const __m128 ck = _mm_set1_ps (c[k]);

            for (int b = 0; b < vectors; ++b)
                a[b] = _mm_add_ps (a[b], _mm_mul_ps (ck, _mm_loadu_ps (h + k + 4 * b)));
        }

        for (int b = 0; b < vectors; ++b)
            _mm_storeu_ps (y + 4 * b, a[b]);
    }

    /** Thirty-two outputs at a time (eight sums in flight), then four (the history is padded, so
        the last vector may run past the end). */
    template <int n>
    static void firstStage (const float* c, const float* history, int count, float* y) noexcept
    {
        int i = 0;

        for (; i + 32 <= count; i += 32)
            firstStageVectors<n, 8> (c, history + i, y + i);

        for (; i < count; i += 4)
            firstStageVectors<n, 1> (c, history + i, y + i);
    }

    /** The phase filters for eight consecutive inputs, one input per lane, interleaved as the
        examination reads them (the input itself as phase 0); the inputs are padded, and the output
        may run up to seven inputs' values past the end. */
    template <int phases>
    static void secondStage (const float (*rows)[secondTaps], const float* inputs, int count, float* out) noexcept
    {
        for (int j = 0; j < count; j += 8, out += 8 * phases)
        {
            __m128 p[2][arraySize (phases)];

            for (auto& group : p)
                for (int q = 1; q < phases; ++q)
                    group[q] = _mm_setzero_ps();

            for (int t = 0; t < secondTaps; ++t)
            {
                const __m128 x0 = _mm_loadu_ps (inputs + j + t), x1 = _mm_loadu_ps (inputs + j + t + 4);

                for (int q = 1; q < phases; ++q)
                {
                    const __m128 coefficient = _mm_set1_ps (rows[q][t]);
                    p[0][q] = _mm_add_ps (p[0][q], _mm_mul_ps (coefficient, x0));
                    p[1][q] = _mm_add_ps (p[1][q], _mm_mul_ps (coefficient, x1));
                }
            }

            for (int g = 0; g < 2; ++g)
            {
                p[g][0] = _mm_loadu_ps (inputs + j + 4 * g + 7);
                float* o = out + 4 * phases * g;

                if constexpr (phases == 4)
                {
                    _MM_TRANSPOSE4_PS (p[g][0], p[g][1], p[g][2], p[g][3]);

                    for (int q = 0; q < 4; ++q)
                        _mm_storeu_ps (o + 4 * q, p[g][q]);
                }
                else
                {
                    static_assert (phases == 2, "two or four phases");
                    _mm_storeu_ps (o, _mm_unpacklo_ps (p[g][0], p[g][1]));
                    _mm_storeu_ps (o + 4, _mm_unpackhi_ps (p[g][0], p[g][1]));
                }
            }
        }
    }

    static float examine (const float* over, int count, float* values) noexcept
    {
        const __m128 signBit = _mm_set1_ps (-0.0f);
        const __m128 two = _mm_set1_ps (2.0f), eight = _mm_set1_ps (8.0f), zero = _mm_setzero_ps();
        __m128 maximum = zero;
        int q = 0;

        for (; q + 4 <= count; q += 4)
        {
            const __m128 a = _mm_loadu_ps (over + q), b = _mm_loadu_ps (over + q + 1), c = _mm_loadu_ps (over + q + 2);
            const __m128 ma = _mm_andnot_ps (signBit, a), mb = _mm_andnot_ps (signBit, b), mc = _mm_andnot_ps (signBit, c);
            const __m128 d = _mm_add_ps (_mm_sub_ps (a, _mm_mul_ps (two, b)), c);
            const __m128 slope = _mm_sub_ps (c, a);
            const __m128 vertex = _mm_andnot_ps (signBit, _mm_sub_ps (b, _mm_div_ps (_mm_mul_ps (slope, slope), _mm_mul_ps (eight, d))));
            const __m128 peak = _mm_and_ps (_mm_and_ps (_mm_cmpge_ps (mb, ma), _mm_cmpge_ps (mb, mc)), _mm_cmpneq_ps (d, zero));
            const __m128 value = _mm_max_ps (mc, _mm_and_ps (peak, vertex));
            if (values != nullptr)
                _mm_storeu_ps (values + q, value);
            maximum = _mm_max_ps (maximum, value);
        }

        const __m128 pairs = _mm_max_ps (maximum, _mm_movehl_ps (maximum, maximum));
        const float m = _mm_cvtss_f32 (_mm_max_ss (pairs, _mm_shuffle_ps (pairs, pairs, 1)));
        return examineScalar (over, q, count, values, m);
    }
};

} // namespace
#endif

namespace velmora
{

TruePeakKernel truePeakKernelSse2() noexcept
{
#if VELMORA_HAS_SSE2_KERNEL
    return &runKernel<Sse2Ops>;
#else
    return nullptr;
#endif
}

} // namespace velmora
