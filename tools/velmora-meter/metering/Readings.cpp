/*
 * Turns the meters' raw figures into readings a report can print; an empty optional stands for no
 * reading, so callers need no special number for silence.
 */
#include "Readings.h"

#include "meter/LoudnessMeter.h"

namespace velmora::cli
{

namespace
{
    // Written as a negated comparison so that NaN, for which linear > 0.0 is false, counts as rest
    // along with zero and negative values; infinity needs the second test.
    bool atRest (double linear) { return ! (linear > 0.0) || ! std::isfinite (linear); }
}

std::optional<double> loudnessReading (double lufs) { return lufs > LoudnessMeter::noValue ? std::optional<double> (lufs) : std::nullopt; }

std::optional<double> truePeakDbtp (double linear)
{
    if (atRest (linear))
        return std::nullopt;

    return 20.0 * std::log10 (linear);
}

std::optional<double> vuReading (double needle, const Calibration& calibration)
{
    if (atRest (needle))
        return std::nullopt;

    return calibrated::vu (needle, calibration.vuReferenceDbfs);
}

std::optional<double> ppmReading (double follower, const Calibration& calibration)
{
    if (atRest (follower))
        return std::nullopt;

    return calibrated::ppm (follower, calibration.ppmAlignmentDbfs);
}

std::optional<double> dinReading (double follower, const Calibration& calibration)
{
    if (atRest (follower))
        return std::nullopt;

    return calibrated::din (follower, calibration.ppmAlignmentDbfs);
}

} // namespace velmora::cli
