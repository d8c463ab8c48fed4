#pragma once

#include "../meter/MeterSnapshot.h"
#include "../meter/NeedleModel.h"

namespace velmora
{

/** The display settings a tick works with, read from the parameters and the processor. */
struct DisplaySettings
{
    int meter = 0;          // 0 VU, 1 PPM, 2 LUFS
    int holdIndex = 1;      // of the current mode: 0 OFF, 1..3 seconds
    int calibration = -18;  // dBFS of the current mode
    int ppmType = 0;        // 0 EBU, 1 BBC, 2 DIN
    bool singleFace = false;
    int inputChannels = 2;
    bool showShortTerm = true, showMomentary = false, showIntegrated = false;

    /** The face mode: VU 0, PPM 1..3 by type, LUFS 4. */
    int faceMode() const noexcept { return meter == 0 ? 0 : (meter == 2 ? 4 : ppmType + 1); }

    /** Seconds the holds keep a maximum. */
    double holdSeconds() const noexcept;

    /** Index of the PPM ballistics the face reads: type I for DIN, type II for EBU and BBC. */
    int ballistics() const noexcept { return ppmType == 2 ? ppmTypeOne : ppmTypeTwo; }
};

/** A ghost needle: sits on the highest point for the hold time, then sinks like the real needle. */
struct GhostNeedle
{
    double level = 0.0;    // scale fraction
    double expiry = -1.0;  // seconds
    NeedleState fall;
};

/** A held number: keeps its maximum until it expires. */
struct PeakHold
{
    double value = 0.0;
    double expiry = -1.0;
};

/** What one display channel shows after a tick. */
struct ChannelDisplay
{
    double needle = 0.0;       // scale fraction of the main needle
    double ghost = 0.0;        // scale fraction of the ghost needle
    double level = 0.0;        // current level J, linear (VU relative to the calibration)
    double heldLevel = 0.0;    // the level hold's value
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
    double momentary = -100.0, shortTerm = -100.0, integrated = -100.0;

private:
    double lastTick = -1.0;
    GhostNeedle ghosts[3];
    PeakHold truePeaks[3];
    PeakHold levels[3];
    ChannelDisplay displays[3];
};

} // namespace velmora
