#pragma once

#include "TruePeakState.h"

namespace velmora
{

/** Block processing of one true-peak detector: returns the largest magnitude over the block and,
    when perSample is given, writes each input sample's own result there. */
using TruePeakKernel = float (*) (TruePeakState&, const float* samples, int count, float* perSample);

/** The fastest kernel this processor runs, chosen once when the module loads. */
TruePeakKernel truePeakKernel() noexcept;

/** The instruction set of that kernel: "avx2+fma", "sse2" or "scalar". */
const char* truePeakKernelName() noexcept;

TruePeakKernel truePeakKernelScalar() noexcept;
TruePeakKernel truePeakKernelSse2() noexcept; // nullptr where the build has no SSE2 kernel
TruePeakKernel truePeakKernelAvx2() noexcept; // nullptr where the build has no AVX2 kernel

} // namespace velmora
