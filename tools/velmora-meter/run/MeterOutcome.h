#pragma once

#include "metering/MeterReport.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// What a run assembles for each input: its report or why it has none, and what was done with it.

namespace velmora::cli
{

/** An input that could not be metered, with the reason in words. */
struct MeterError
{
    juce::String source;
    juce::String reason;
};

/** A normalised copy written for an input (--apply), as metered again. */
struct CopyReport
{
    juce::String file; // where it was written
    double gainDb = 0.0; // the gain applied
    std::optional<double> integrated; // LUFS, the copy's own
    std::optional<double> truePeakDbtp; // the copy's own
    juce::String note; // its format when not the input's, and any change to the gain the report printed
};

/** One input's outcome: a report, or the reason it has none; what went wrong while writing its
    trace or pictures (the report stands); and the copy written of it. */
struct MeterOutcome
{
    std::optional<MeterReport> report;
    std::vector<MeterError> errors;
    std::optional<CopyReport> copy;
    juce::StringArray tags; // the gain tags written into it, "KEY=value"
};

} // namespace velmora::cli
