/*
 * Turns the meter's snapshot into what each channel displays. On a tick, takePeaks collects a
 * channel's peaks, faceLevelsOf converts level and peak to the unit of the face, and the holds and
 * the ghost needle are updated before the result is stored in displays. The caller gets dt from
 * advanceClock and passes it to tick with the same time. Holds keep values in the unit of the
 * face, so they carry over between ticks until they are cleared.
 */
#include "NeedleDrive.h"
#include "meter/Calibration.h"

#include <algorithm>

namespace velmora
{

double faceLevel (FaceMode face, double reading, int calibration) noexcept
{
    switch (face)
    {
        case FaceMode::vu: return calibrated::vu (reading, calibration);
        case FaceMode::ppmEbu:
        case FaceMode::ppmBbc: return calibrated::ppm (reading, calibration);
        case FaceMode::ppmDin: return calibrated::din (reading, calibration);
        case FaceMode::lufs:
        default: return reading;
    }
}

TakenPeaks takePeaks (ChannelReadings& channel, ReaderSlot slot) noexcept
{
    // Both PPM ballistics are taken whichever is shown, so a change of type doesn't bring up an
    // old peak.
    TakenPeaks taken;
    taken.vu = takePeak (channel.vuPeak[slot]);
    taken.ppm[ppmTypeOne] = takePeak (channel.ppmPeak[slot][ppmTypeOne]);
    taken.ppm[ppmTypeTwo] = takePeak (channel.ppmPeak[slot][ppmTypeTwo]);
    taken.truePeak = takePeak (channel.truePeak[slot]);
    return taken;
}

FaceLevels faceLevelsOf (const ChannelReadings& channel, const TakenPeaks& taken, const DisplaySettings& s, double shortTerm) noexcept
{
    const auto face = s.face();

    switch (s.meter)
    {
        case MeterMode::vu: return { faceLevel (face, channel.vu.load(), s.calibration), faceLevel (face, taken.vu, s.calibration) };

        case MeterMode::ppm:
        {
            const int b = s.ballistics();
            return { faceLevel (face, channel.ppm[b].load(), s.calibration), faceLevel (face, taken.ppm[b], s.calibration) };
        }

        case MeterMode::lufs:
        default: return { shortTerm, -std::numeric_limits<double>::infinity() };
    }
}

LoudnessNeedles loudnessNeedlesOf (const LoudnessReadings& loudness, const DisplaySettings& s) noexcept
{
    const auto at = [] (double lufs) { return scalePosition (FaceMode::lufs, lufs); };
    // Positions are worked out for hidden needles too; only the flags decide what shows. A reading
    // of -100 LUFS fails the test even with its button on.
    return { at (loudness.shortTerm),
             at (loudness.momentary),
             at (loudness.integrated),
             s.showShortTerm && isShownLoudness (loudness.shortTerm),
             s.showMomentary && isShownLoudness (loudness.momentary),
             s.showIntegrated && isShownLoudness (loudness.integrated) };
}

double NeedleDrive::advanceClock (double now) noexcept
{
    double dt = firstStep;

    // A negative lastTick means no tick yet. After that, a gap of 0.02 s passes unchanged, a stall
    // of 2 s counts as 0.1 s, and a clock that runs backwards gives 0.
    if (lastTick >= 0.0)
        dt = std::clamp (now - lastTick, 0.0, longestStep);

    lastTick = now;
    return dt;
}

void NeedleDrive::clearHolds() noexcept
{
    for (int k = 0; k < MeterSnapshot::channelCount; ++k)
    {
        ghosts[k] = {};
        truePeaks[k] = {};
        // Starts from minus infinity because 0 is a real reading on the VU and PPM faces.
        levels[k] = { noLevel };
    }
}

void NeedleDrive::clearTruePeaks() noexcept
{
    for (int k = 0; k < MeterSnapshot::channelCount; ++k)
    {
        truePeaks[k] = {};
        // Clears the stored display value as well, so the old peak is gone before the next tick.
        displays[k].heldTruePeak = 0.0;
    }
}

void NeedleDrive::tick (MeterSnapshot& snapshot, const DisplaySettings& s, double now, double dt)
{
    const auto face = s.face();
    const double holdTime = s.holdSeconds();
    // With the hold off, true peaks still stay for 0.3 s; with index 2 they stay for 2 s.
    const double truePeakHold = s.holdIndex != 0 ? holdTime : truePeakHoldWhenOff;

    readings = LoudnessReadings::of (snapshot);

    for (int k = 0; k < MeterSnapshot::channelCount; ++k)
    {
        // Every channel's peaks are taken on every tick, shown or not, so none pile up.
        auto& channelReadings = snapshot.channels[k];
        const auto taken = takePeaks (channelReadings, editorReader);
        const auto levelsNow = faceLevelsOf (channelReadings, taken, s, readings.shortTerm);
        const double needle = scalePosition (face, levelsNow.level);

        truePeaks[k].offer (taken.truePeak, now, truePeakHold);
        // The peak and the level are read separately, so the larger one is used and the ghost's
        // target is never below the needle.
        ghosts[k].follow (std::max (scalePosition (face, levelsNow.peak), needle), needle, now, dt, holdTime);

        // The LUFS face has no peak, so its level hold isn't fed and keeps the value it had.
        if (s.meter != MeterMode::lufs)
            levels[k].offer (std::max (levelsNow.peak, levelsNow.level), now, holdTime);

        displays[k] = { needle, ghosts[k].level, levelsNow.level, levels[k].value, truePeaks[k].value };
    }
}

} // namespace velmora
