#pragma once

#include "meter/MeterSnapshot.h"

namespace velmora
{

/** The displays read a loudness at or below -99 LUFS as no value: the meter publishes -100 LUFS
    (LoudnessMeter::noValue) until it has one, and the published value is a float. */
inline constexpr double quietestShownLoudness = -99.0;

/** Whether a display shows a loudness as a number ("—" and no needle otherwise). */
constexpr bool isShownLoudness (double lufs) noexcept { return lufs > quietestShownLoudness; }

/** The three loudness readings of the snapshot, in LUFS. */
struct LoudnessReadings
{
    double momentary = LoudnessMeter::noValue, shortTerm = LoudnessMeter::noValue, integrated = LoudnessMeter::noValue;

    static LoudnessReadings of (const MeterSnapshot& snapshot) noexcept
    {
        return { snapshot.momentary.load(), snapshot.shortTerm.load(), snapshot.integrated.load() };
    }
};

} // namespace velmora
