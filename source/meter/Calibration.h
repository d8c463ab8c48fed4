#pragma once

#include <cmath>
#include <limits>

namespace velmora
{

/** How the needles' readings are put on their scales: the peak level in dBFS of the sine that reads
    each scale's reference mark. The plug-in takes them from its calibration parameters, the
    command-line meter from its options; both apply them through the functions below and nowhere
    else. */
/** The level both are calibrated to until the user says otherwise: a whole dBFS, as the plug-in's
    knobs hold it. */
inline constexpr int defaultCalibrationDbfs = -18;

struct Calibration
{
    double vuReferenceDbfs = defaultCalibrationDbfs; // reads 0 VU
    double ppmAlignmentDbfs = defaultCalibrationDbfs; // reads TEST (EBU), 4 (BBC), -9 (DIN)
};

namespace calibrated
{
    /** A needle or follower at rest: its level, linear and relative to what it is read against,
        not above 1e-10 (-200 dB), or not a number at all. The faces show it as minus infinity,
        the reports as no value. */
    inline bool atRest (double level) noexcept { return ! (level > 1e-10) || ! std::isfinite (level); }

    inline constexpr double minusInfinity = -std::numeric_limits<double>::infinity();

    /** A VU needle reads 2/pi of a sine's peak: its reading made back into the peak, in VU
        relative to the reference. */
    inline double vu (double needle, double referenceDbfs) noexcept
    {
        constexpr double averageToPeak = 1.5707963267948966;
        const double relative = needle * averageToPeak / std::pow (10.0, referenceDbfs / 20.0);
        return atRest (relative) ? minusInfinity : 20.0 * std::log10 (relative);
    }

    /** A PPM follower in dB relative to the alignment level (the EBU and BBC scales). */
    inline double ppm (double follower, double alignmentDbfs) noexcept
    {
        return atRest (follower) ? minusInfinity : 20.0 * std::log10 (follower) - alignmentDbfs;
    }

    /** The DIN scale reads -9 at the alignment level. */
    inline double din (double follower, double alignmentDbfs) noexcept
    {
        constexpr double dinOffset = 9.0;
        return ppm (follower, alignmentDbfs) - dinOffset;
    }
}

} // namespace velmora
