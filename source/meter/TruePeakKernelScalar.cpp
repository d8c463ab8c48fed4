// Plain scalar kernel: the portable fallback and the reference the vector kernels are tested against.

#include "TruePeakKernels.h"
#include "TruePeakKernelBody.h"

namespace
{

struct ScalarOps
{
    template <int n>
    static float dot (const float* coefficients, const float* window) noexcept
    {
        float sum = 0.0f;

        for (int k = 0; k < n; ++k)
            sum += coefficients[k] * window[k];

        return sum;
    }

    template <int phases>
    static void phaseOutputs (const float (*rows)[velmora::TruePeakState::secondTaps], const float* window, float* out) noexcept
    {
        for (int phase = 1; phase < phases; ++phase)
            out[phase] = dot<velmora::TruePeakState::secondTaps> (rows[phase], window);
    }
};

} // namespace

namespace velmora
{

TruePeakKernel truePeakKernelScalar() noexcept
{
    return &runKernel<ScalarOps>;
}

float truePeakReferenceBlock (TruePeakState& state, const float* samples, int count, float* perSample) noexcept
{
    return runKernel<ScalarOps> (state, samples, count, perSample);
}

} // namespace velmora
