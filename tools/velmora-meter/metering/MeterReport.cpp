/*
 * Derives the figures that follow from others in a report. A stated figure takes precedence, and a
 * missing operand gives an empty result.
 */
#include "MeterReport.h"

namespace velmora::cli
{

std::optional<double> MeterReport::loudnessRange() const
{
    if (statedRange)
        return statedRange;

    if (! rangeLow.has_value() || ! rangeHigh.has_value())
        return std::nullopt;

    return *rangeHigh - *rangeLow;
}

std::optional<double> MeterReport::maximumTruePeak() const
{
    std::optional<double> highest;

    // Silent channels have no value and are passed over; if all are silent, the result is empty.
    for (const auto& c : channelPeaks)
        if (c.truePeakDbtp.has_value() && (! highest.has_value() || *c.truePeakDbtp > *highest))
            highest = c.truePeakDbtp;

    return highest;
}

std::optional<double> MeterReport::peakToLoudnessRatio() const
{
    if (statedPeakToLoudness)
        return statedPeakToLoudness;

    const auto peak = maximumTruePeak();

    if (! peak.has_value() || ! integrated.has_value())
        return std::nullopt;

    // A peak of -1 dBTP over -23 LUFS gives 22 LU.
    return *peak - *integrated;
}

} // namespace velmora::cli
