#pragma once

#include <cmath>

namespace velmora
{

/** How the needles' readings are put on their scales: the peak level in dBFS of the sine that reads
    each scale's reference mark. The plug-in takes them from its calibration parameters, the
    command-line meter from its options; both apply them through the functions below and nowhere
    else. */
struct Calibration
{
    double vuReferenceDbfs = -18.0; // reads 0 VU
    double ppmAlignmentDbfs = -18.0; // reads TEST (EBU), 4 (BBC), -9 (DIN)
};

namespace calibrated
{
    /** A VU needle reads 2/pi of a sine's peak: its reading made back into the peak, in VU
        relative to the reference. Minus infinity at rest. */
    inline double vu (double needle, double referenceDbfs) noexcept
    {
        constexpr double averageToPeak = 1.5707963267948966;
        return 20.0 * std::log10 (needle * averageToPeak / std::pow (10.0, referenceDbfs / 20.0));
    }

    /** A PPM follower in dB relative to the alignment level (the EBU and BBC scales). */
    inline double ppm (double follower, double alignmentDbfs) noexcept { return 20.0 * std::log10 (follower) - alignmentDbfs; }

    /** The DIN scale reads -9 at the alignment level. */
    inline double din (double follower, double alignmentDbfs) noexcept
    {
        constexpr double dinOffset = 9.0;
        return ppm (follower, alignmentDbfs) - dinOffset;
    }
}

} // namespace velmora
