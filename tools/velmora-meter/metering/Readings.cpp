/*
 * Turns raw meter values into optional readings, so that callers get an empty value instead of a
 * sentinel: minus infinity from the calibrated scales, noValue for loudness.
 */
#include "Readings.h"

#include "meter/LoudnessMeter.h"

namespace velmora::cli
{

namespace
{
    /** A needle's reading, empty at rest. */
    std::optional<double> unlessAtRest (double reading) { return reading == calibrated::minusInfinity ? std::nullopt : std::optional<double> (reading); }
}

std::optional<double> loudnessReading (double lufs) { return lufs > LoudnessMeter::noValue ? std::optional<double> (lufs) : std::nullopt; }

std::optional<double> truePeakDbtp (double linear)
{
    // Zero and negative values have no level in decibels; the negated comparison turns away NaN as
    // well.
    if (! (linear > 0.0) || ! std::isfinite (linear))
        return std::nullopt;

    // Linear 1.0 gives 0 dBTP, 0.5 about -6.02.
    return 20.0 * std::log10 (linear);
}

std::optional<double> vuReading (double needle, const Calibration& calibration) { return unlessAtRest (calibrated::vu (needle, calibration.vuReferenceDbfs)); }

std::optional<double> ppmReading (double follower, const Calibration& calibration)
{
    return unlessAtRest (calibrated::ppm (follower, calibration.ppmAlignmentDbfs));
}

std::optional<double> dinReading (double follower, const Calibration& calibration)
{
    return unlessAtRest (calibrated::din (follower, calibration.ppmAlignmentDbfs));
}

} // namespace velmora::cli
