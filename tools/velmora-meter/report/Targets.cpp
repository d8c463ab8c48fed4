/*
 * Turns a name or number into a target loudness, and works out the gain a programme needs to reach
 * it under a true-peak ceiling.
 */
#include "Targets.h"

namespace velmora::cli
{

namespace
{
    struct NamedTarget
    {
        const char* key;
        const char* name;
        double lufs;
    };

    constexpr NamedTarget namedTargets[] = {
        { "r128", "EBU R128", -23.0 },
        { "a85", "ATSC A/85", -24.0 },
        { "streaming", "streaming", -14.0 },
        { "podcast", "podcast", -16.0 },
    };
}

std::optional<Target> parseTarget (const juce::String& text)
{
    const auto trimmed = text.trim();

    for (const auto& t : namedTargets)
        if (trimmed.equalsIgnoreCase (t.key))
            return Target { t.lufs, t.name };

    // The characters are checked first because getDoubleValue gives 0 for text without a number,
    // which would pass as a target of 0 LUFS.
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("+-.0123456789"))
        return std::nullopt;

    const double value = trimmed.getDoubleValue();

    if (! (value >= -70.0 && value <= 0.0))
        return std::nullopt;

    return Target { value, {} };
}

juce::StringArray targetNames()
{
    juce::StringArray names;

    for (const auto& t : namedTargets)
        names.add (t.key);

    return names;
}

juce::String targetNamesText()
{
    juce::StringArray names;

    for (const auto& t : namedTargets)
        names.add (juce::String (t.key) + " (" + juce::String (t.lufs, 0) + ")");

    return names.joinIntoString (", ");
}

std::optional<TargetOutcome> reachTarget (const std::optional<double>& integratedLufs, const std::optional<double>& maximumTruePeakDbtp, double targetLufs,
                                          double ceilingDbtp)
{
    if (! integratedLufs.has_value() || ! maximumTruePeakDbtp.has_value())
        return std::nullopt;

    TargetOutcome outcome;
    // One gain moves loudness and peak alike. At -20 LUFS and -3 dBTP, a target of -14 under a
    // ceiling of -1 needs +6 dB and puts the peak at +3; the ceiling allows only +2 dB, so
    // withinCeiling is false.
    outcome.gainDb = targetLufs - *integratedLufs;
    outcome.truePeakAfterDbtp = *maximumTruePeakDbtp + outcome.gainDb;
    outcome.largestGainDb = ceilingDbtp - *maximumTruePeakDbtp;
    outcome.withinCeiling = outcome.gainDb <= outcome.largestGainDb;
    return outcome;
}

} // namespace velmora::cli
