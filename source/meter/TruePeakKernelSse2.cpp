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

inline float horizontalSum (__m128 v) noexcept
{
    const __m128 swapped = _mm_shuffle_ps (v, v, _MM_SHUFFLE (2, 3, 0, 1));
    const __m128 pairs = _mm_add_ps (v, swapped);
    return _mm_cvtss_f32 (_mm_add_ss (pairs, _mm_movehl_ps (swapped, pairs)));
}

struct Sse2Ops : StagesFromDotProducts<Sse2Ops>
{
    template <int n>
    static float dot (const float* c, const float* w) noexcept
    {
        static_assert (n % 16 == 0, "the filter length must be a multiple of 16");

        // Four independent accumulators hide the latency of the additions.
        __m128 a0 = _mm_setzero_ps(), a1 = _mm_setzero_ps(), a2 = _mm_setzero_ps(), a3 = _mm_setzero_ps();

        for (int k = 0; k < n; k += 16)
        {
            a0 = _mm_add_ps (a0, _mm_mul_ps (_mm_load_ps (c + k), _mm_loadu_ps (w + k)));
            a1 = _mm_add_ps (a1, _mm_mul_ps (_mm_load_ps (c + k + 4), _mm_loadu_ps (w + k + 4)));
            a2 = _mm_add_ps (a2, _mm_mul_ps (_mm_load_ps (c + k + 8), _mm_loadu_ps (w + k + 8)));
            a3 = _mm_add_ps (a3, _mm_mul_ps (_mm_load_ps (c + k + 12), _mm_loadu_ps (w + k + 12)));
        }

        return horizontalSum (_mm_add_ps (_mm_add_ps (a0, a1), _mm_add_ps (a2, a3)));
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
