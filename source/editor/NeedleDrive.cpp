#include "NeedleDrive.h"
#include "../ui/ScaleLaws.h"

#include <algorithm>
#include <cmath>

namespace velmora
{

namespace
{
    constexpr double averageToPeak = 1.5707963267948966;   // a VU needle reads 2/pi of a sine's peak

    double ppmLevel (double linear, int calibration) noexcept
    {
        return linear > 1e-10 ? 20.0 * std::log10 (linear) - calibration : -200.0;
    }
}

double DisplaySettings::holdSeconds() const noexcept
{
    return static_cast<double> (std::clamp (holdIndex, 0, 3));
}

double NeedleDrive::advanceClock (double now) noexcept
{
    double dt = firstStep;

    if (lastTick >= 0.0)
        dt = std::clamp (now - lastTick, 0.0, longestStep);

    lastTick = now;
    return dt;
}

void NeedleDrive::clearHolds() noexcept
{
    for (auto& g : ghosts)
        g = {};

    for (auto& h : truePeaks)
        h = {};

    for (auto& h : levels)
        h = {};
}

void NeedleDrive::clearTruePeaks() noexcept
{
    for (auto& h : truePeaks)
        h = {};

    for (auto& d : displays)
        d.heldTruePeak = 0.0;
}

void NeedleDrive::tick (MeterSnapshot& snapshot, const DisplaySettings& s, double now, double dt)
{
    const double holdTime = s.holdSeconds();
    const int mode = s.faceMode();
    const double reference = std::pow (10.0, s.calibration / 20.0);
    const int b = s.ballistics();

    momentary = snapshot.momentary.load();
    shortTerm = snapshot.shortTerm.load();
    integrated = snapshot.integrated.load();

    for (int k = 0; k < MeterSnapshot::channelCount; ++k)
    {
        auto& r = snapshot.channels[k];

        // Every channel's peaks are taken on every tick, shown or not, so none pile up.
        const double vuPeak = takePeak (r.vuPeak[editorReader]);
        const double ppmPeaks[2] = { takePeak (r.ppmPeak[editorReader][ppmTypeOne]), takePeak (r.ppmPeak[editorReader][ppmTypeTwo]) };
        const double truePeak = takePeak (r.truePeak[editorReader]);

        auto& tp = truePeaks[k];
        if (now >= tp.expiry || truePeak > tp.value)
        {
            tp.value = truePeak;
            tp.expiry = now + (s.holdIndex != 0 ? holdTime : truePeakHoldWhenOff);
        }

        double n = 0.0, p = 0.0, level = 0.0, peakLevel = 0.0;

        if (s.meter == 0)
        {
            level = r.vu.load() * averageToPeak / reference;
            peakLevel = vuPeak * averageToPeak / reference;
            n = scalePosition (faceVu, level);
            p = scalePosition (faceVu, peakLevel);
        }
        else if (s.meter == 1)
        {
            level = r.ppm[b].load();
            peakLevel = ppmPeaks[b];
            n = scalePosition (mode, ppmLevel (level, s.calibration));
            p = scalePosition (mode, ppmLevel (peakLevel, s.calibration));
        }
        else
        {
            n = scalePosition (faceLufs, shortTerm);
        }

        auto& ghost = ghosts[k];
        const double top = std::max (p, n);

        if (top >= ghost.level)
        {
            ghost.level = top;
            ghost.expiry = now + holdTime;
            ghost.fall = { top, 0.0 };
        }
        else if (now >= ghost.expiry)
        {
            ghost.level = std::max (stepNeedleInStableSteps (ghost.fall, n, dt), n);
        }

        if (s.meter != 2)
        {
            auto& held = levels[k];
            const double topLevel = std::max (peakLevel, level);

            if (now >= held.expiry || topLevel > held.value)
            {
                held.value = topLevel;
                held.expiry = now + holdTime;
            }
        }

        auto& d = displays[k];
        d.needle = n;
        d.ghost = ghost.level;
        d.level = level;
        d.heldLevel = levels[k].value;
        d.heldTruePeak = tp.value;
    }
}

} // namespace velmora
