// Plain scalar kernel: the portable fallback where no vector kernel is built.

#include "TruePeakKernels.h"
#include "TruePeakKernelBody.h"

namespace
{

struct ScalarOps : StagesFromDotProducts<ScalarOps>
{
    template <int n>
    static float dot (const float* coefficients, const float* window) noexcept
    {
        float sum = 0.0f;

        for (int k = 0; k < n; ++k)
            sum += coefficients[k] * window[k];

        return sum;
    }

    static float examine (const float* over, int count, float* values) noexcept { return examineScalar (over, 0, count, values, 0.0f); }
};

} // namespace

namespace velmora
{

TruePeakKernel truePeakKernelScalar() noexcept { return &runKernel<ScalarOps>; }

} // namespace velmora
