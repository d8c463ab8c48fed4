#pragma once

#include "Targets.h"

#include "run/MeterOutcome.h"

namespace velmora::cli
{

/** What the reports say about a delivery target, when one is asked for. */
struct ReportSettings
{
    Calibration calibration;
    std::optional<Target> target;
    double ceilingDbtp = -1.0;
    bool copies = false; // normalised copies are written (--apply)
    bool tags = false; // gain tags are written (--tag)
};

/** Plain-text report of one metered input for a terminal. */
juce::String formatText (const MeterOutcome& outcome, const ReportSettings& settings);

/** Plain-text report of an album (the inputs metered as one programme). */
juce::String formatAlbumText (const MeterReport& album, int inputs, const ReportSettings& settings);

/** A table of every input of a run, one line each, and of its album when there is one, for a terminal. */
juce::String formatSummary (const std::vector<MeterOutcome>& outcomes, const ReportSettings& settings, const std::optional<MeterReport>& album);

/** One JSON document with every report and error of a run, and its album when there is one. */
juce::String formatJson (const std::vector<MeterOutcome>& outcomes, const ReportSettings& settings, const std::optional<MeterReport>& album, int albumInputs);

/** One line of JSON for one input's report and one for each of its errors (JSON Lines). */
juce::String formatJsonLine (const MeterOutcome& outcome, const ReportSettings& settings);

/** One line of JSON for an album: {"album": {...}}. */
juce::String formatAlbumJsonLine (const MeterReport& album, int inputs, const ReportSettings& settings);

/** The summary table as CSV: a header line, then one line per input (and one for an album, its
    file "album"). */
juce::String csvHeader (const ReportSettings& settings);
juce::String formatCsvLine (const MeterOutcome& outcome, const ReportSettings& settings);

} // namespace velmora::cli
