#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace velmora::cli
{

/** A delivery target: an integrated loudness, and the name it was asked by, if any. */
struct Target
{
    double lufs = -23.0;
    juce::String name; // "EBU R128", "ATSC A/85", "streaming", "podcast", or empty for a number
};

/** A target from the command line: a loudness in LUFS (-70 to 0) or one of the names r128 (-23),
    a85 (-24), streaming (-14) or podcast (-16). Empty when the text is neither. */
std::optional<Target> parseTarget (const juce::String& text);

/** The names parseTarget knows, with their loudness, for the help and messages. */
juce::String targetNamesText();

/** The names alone: r128, a85, streaming, podcast. */
juce::StringArray targetNames();

/** What reaching a target takes for one programme. */
struct TargetOutcome
{
    double gainDb = 0.0; // the gain that brings the integrated loudness onto the target
    double truePeakAfterDbtp = 0.0; // the maximum true peak once that gain is applied
    bool withinCeiling = true; // whether that true peak stays at or under the ceiling
    double largestGainDb = 0.0; // the largest gain the ceiling allows
};

/** The gain to the target and what the ceiling (dBTP) says of it; empty for a silent programme. */
std::optional<TargetOutcome> reachTarget (const std::optional<double>& integratedLufs, const std::optional<double>& maximumTruePeakDbtp, double targetLufs,
                                          double ceilingDbtp);

} // namespace velmora::cli
