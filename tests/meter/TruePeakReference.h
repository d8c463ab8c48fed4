#pragma once

#include "meter/TruePeakDetector.h"

namespace velmora::test
{

/** The detector sample by sample, exactly as its algorithm reads: the reference that the scalar
    kernel matches bit for bit and the vector kernels match up to their different order of summing
    (a few units in the last place of a float). Writes each sample's result to perSample when given. */
float truePeakReferenceBlock (TruePeakState& state, const float* samples, int count, float* perSample) noexcept;

} // namespace velmora::test
