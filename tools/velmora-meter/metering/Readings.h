#pragma once

#include "meter/Calibration.h"

#include <optional>

namespace velmora::cli
{

/** A loudness in LUFS, empty where the meter has none (LoudnessMeter::noValue). */
std::optional<double> loudnessReading (double lufs);

/** A true peak in dBTP; empty for zero or a value that is not a finite number. */
std::optional<double> truePeakDbtp (double linear);

/** What the scales read for a needle or follower, calibrated as the plug-in's faces calibrate it;
    empty at rest (calibrated::atRest). */
std::optional<double> vuReading (double needle, const Calibration& calibration);
std::optional<double> ppmReading (double follower, const Calibration& calibration);
std::optional<double> dinReading (double follower, const Calibration& calibration);

} // namespace velmora::cli
