#pragma once

#include "DisplaySettings.h"
#include "LoudnessReadings.h"
#include "ui/DialPicture.h"
#include "meter/DisplayHolds.h"
#include "meter/MeterSnapshot.h"

#include <limits>

namespace velmora
{

/** The peaks a display takes from one channel of the snapshot through its own reader slot: the
    highest values since that slot last took them. */
struct TakenPeaks
{
    double vu = 0.0;
    double ppm[ppmBallisticsCount] {};
    double truePeak = 0.0;
};

TakenPeaks takePeaks (ChannelReadings& channel, ReaderSlot slot) noexcept;

/** One channel's level now and its highest since the last frame, in the unit of the face (see
    faceLevel). On the LUFS face the level is the short-term loudness and there is no peak. */
struct FaceLevels
{
    double level = 0.0;
    double peak = 0.0;
};

/** A meter reading in the unit of the face that shows it, calibrated as the command-line meter
    calibrates it (meter/Calibration.h): a VU needle in VU, a PPM follower in dB relative to the
    alignment (on the DIN face 9 dB less), loudness in LUFS as it is; minus infinity at rest. */
double faceLevel (FaceMode face, double reading, int calibration) noexcept;

FaceLevels faceLevelsOf (const ChannelReadings& channel, const TakenPeaks& taken, const DisplaySettings& settings, double shortTerm) noexcept;

/** The LUFS face's needles for the loudness readings: each at its reading's place on the scale,
    shown when its button is on and the reading has a value. The window and the compact meter both
    take theirs from here. */
LoudnessNeedles loudnessNeedlesOf (const LoudnessReadings& loudness, const DisplaySettings& settings) noexcept;

/** What one display channel shows after a tick. */
struct ChannelDisplay
{
    double needle = 0.0; // scale fraction of the main needle
    double ghost = 0.0; // scale fraction of the ghost needle
    double level = 0.0; // the level now, in the face's unit
    double heldLevel = 0.0; // the level hold's value, in the face's unit
    double heldTruePeak = 0.0; // linear
};

/** The 16 ms refresh of the meter display, without the component: takes the readings of reader
    slot 0 on every tick, keeps the ghost needles and the true-peak and level holds, and turns
    everything into scale fractions with the faces' position laws. */
class NeedleDrive
{
public:
    static constexpr double firstStep = 1.0 / 60.0;
    static constexpr double longestStep = 0.1;
    static constexpr double truePeakHoldWhenOff = 0.3;

    /** The time step since the previous tick: 1/60 s on the first, never negative, at most 0.1 s. */
    double advanceClock (double now) noexcept;

    /** One tick over all three channels of the snapshot. */
    void tick (MeterSnapshot& snapshot, const DisplaySettings& settings, double now, double dt);

    /** Empties the ghost needles, true-peak holds and level holds. */
    void clearHolds() noexcept;

    /** Empties the true-peak holds (the RESET button). */
    void clearTruePeaks() noexcept;

    const ChannelDisplay& channel (int k) const noexcept { return displays[k]; }
    /** The loudness readings of the last tick. */
    const LoudnessReadings& loudness() const noexcept { return readings; }

private:
    static constexpr double noLevel = -std::numeric_limits<double>::infinity();

    double lastTick = -1.0;
    LoudnessReadings readings;
    GhostNeedle ghosts[MeterSnapshot::channelCount];
    PeakHold truePeaks[MeterSnapshot::channelCount];
    PeakHold levels[MeterSnapshot::channelCount] { { noLevel }, { noLevel }, { noLevel } };
    ChannelDisplay displays[MeterSnapshot::channelCount];
};

} // namespace velmora
