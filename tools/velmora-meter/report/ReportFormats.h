#pragma once

#include "Targets.h"

#include "metering/MeterReport.h"

namespace velmora::cli
{

/** What the reports say about a delivery target, when one is asked for. */
struct ReportSettings
{
    Calibration calibration;
    std::optional<Target> target;
    double ceilingDbtp = -1.0;
};

/** Plain-text report of one input for a terminal. */
juce::String formatText (const MeterReport& report, const ReportSettings& settings);

/** A table of every input of a run, one line each, for a terminal. */
juce::String formatSummary (const std::vector<MeterOutcome>& outcomes, const ReportSettings& settings);

/** One JSON document with every report and error of a run. */
juce::String formatJson (const std::vector<MeterOutcome>& outcomes, const ReportSettings& settings);

/** One line of JSON for one input's report and one for each of its errors (JSON Lines). */
juce::String formatJsonLine (const MeterOutcome& outcome, const ReportSettings& settings);

/** The summary table as CSV: a header line, then one line per input. */
juce::String csvHeader();
juce::String formatCsvLine (const MeterOutcome& outcome, const ReportSettings& settings);

} // namespace velmora::cli
