// Plain scalar kernel: the portable fallback where no vector kernel is built.

#include "TruePeakKernels.h"
#include "TruePeakKernelBody.h"

namespace
{

struct ScalarOps
{
    /** One output's taps, summed in order. */
    template <int n>
    static float dot (const float* coefficients, const float* window) noexcept
    {
        float sum = 0.0f;

        for (int k = 0; k < n; ++k)
            sum += coefficients[k] * window[k];

        return sum;
    }

    template <int n>
    static void firstStage (const float* c, const float* history, int count, float* y) noexcept
    {
        // Window i ends at the run's sample i, with the n - 1 samples before it in front. Exactly
        // count outputs are written, so the zero padding after the run is not read here.
        for (int i = 0; i < count; ++i)
            y[i] = dot<n> (c, history + i);
    }

    template <int phases>
    static void secondStage (const float (*rows)[secondTaps], const float* inputs, int count, float* out) noexcept
    {
        for (int j = 0; j < count; ++j, out += phases)
        {
            const float* w = inputs + j;
            // Phase 0 is the input itself, eight steps behind the window's newest, w[15]; its
            // coefficient row is all zeros, so the loop below starts at 1.
            out[0] = w[7];

            for (int phase = 1; phase < phases; ++phase)
                out[phase] = dot<secondTaps> (rows[phase], w);
        }
    }

    // The last reading takes over[count + 1], which exists because two carried values precede the
    // run's own.
    static float examine (const float* over, int count, float* values) noexcept { return examineScalar (over, 0, count, values, 0.0f); }
};

} // namespace

namespace velmora
{

TruePeakKernel truePeakKernelScalar() noexcept { return &runKernel<ScalarOps>; }

} // namespace velmora
