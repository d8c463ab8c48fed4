/*
 * Meters an opened input to its end and aborts the run when a result breaks its contract. An input
 * that was refused or fails in decoding is a valid outcome as long as it gives a reason. Otherwise
 * the trace rows are checked as metering delivers them, and the report's readings once it has
 * finished.
 */
#pragma once

#include "FuzzSupport.h"

#include "input/OpenInput.h"
#include "metering/FileMetering.h"

#include <cmath>

namespace velmora::fuzz
{

// An absent reading passes; one that is present must be neither NaN nor infinite, so minus
// infinity fails as well.
inline void requireFinite (const std::optional<double>& value)
{
    if (value)
        require (std::isfinite (*value), "a reading is not a number");
}

/** Meters an opened input to its end (a trace and the programme's history kept) and checks that a
    refusal says why and every reading is a number. */
inline void meterAndCheck (cli::Opening opened)
{
    using namespace velmora::cli;

    if (opened.input == nullptr)
    {
        require (opened.problem.isNotEmpty(), "a refusal without a reason");
        return;
    }

    MeterSettings settings;
    settings.blockSize = 480;
    settings.keepProgramme = true;
    settings.keepBlocks = true;

    const auto trace = [] (const TraceRow& row) {
        for (double value : { row.seconds, row.momentary, row.shortTerm, row.integrated })
            require (std::isfinite (value), "a trace value is not a number");

        for (double peak : row.truePeaks)
            require (std::isfinite (peak), "a trace peak is not a number");
    };

    auto metered = meterInput (*opened.input, "entrada", settings, {}, trace);

    // meterInput returns either a reason for failing or the metered input; rows traced before a
    // failure have been checked already.
    if (auto* reason = std::get_if<juce::String> (&metered))
    {
        require (reason->isNotEmpty(), "a decoding error without a reason");
        return;
    }

    const auto& report = std::get<MeteredInput> (metered).report;

    for (const auto& value : { report.integrated, report.rangeLow, report.rangeHigh, report.maximumMomentary, report.maximumShortTerm })
        requireFinite (value);

    for (const auto& channel : report.channelReports)
        for (const auto& value : { channel.truePeakDbtp, channel.vu, channel.ppmEbuBbc, channel.ppmDin })
            requireFinite (value);
}

} // namespace velmora::fuzz
