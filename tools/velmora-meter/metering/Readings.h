#pragma once

#include "meter/Calibration.h"

#include <optional>

namespace velmora::cli
{

/** A loudness in LUFS, empty where the meter has none (LoudnessMeter::noValue). */
std::optional<double> loudnessReading (double lufs);

/** What the scales read for a linear needle or peak value, calibrated as the plug-in's faces
    calibrate it; empty at rest (zero, or not a finite number). */
std::optional<double> truePeakDbtp (double linear);
std::optional<double> vuReading (double needle, const Calibration& calibration);
std::optional<double> ppmReading (double follower, const Calibration& calibration);
std::optional<double> dinReading (double follower, const Calibration& calibration);

} // namespace velmora::cli
