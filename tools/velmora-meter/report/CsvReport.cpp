/*
 * Writes metering outcomes as CSV, a header and then a row for an input. The header and the rows
 * build their columns separately, so a column added in one place must be added in the others:
 * there are 19 without copies and 23 with them. Text is quoted and numbers are written bare. A
 * figure that does not exist leaves its field empty, which keeps the later ones in place.
 */
#include "ReportFormats.h"

namespace velmora::cli
{

namespace
{
    juce::String csvText (const juce::String& text) { return "\"" + text.replace ("\"", "\"\"") + "\""; }

    juce::String csvNumber (const std::optional<double>& value)
    {
        if (! value.has_value() || ! std::isfinite (*value))
            return {};

        // Rounding comes first so that a tiny negative value does not print with a minus sign:
        // -0.0004 rounds to -0.0, which compares equal to 0.0 and is written as 0.000.
        const double rounded = std::round (*value * 1000.0) / 1000.0;
        return juce::String (rounded == 0.0 ? 0.0 : rounded, 3);
    }
}

juce::String csvHeader (const ReportSettings& settings)
{
    return juce::String ("file,error,sample_rate,channels,seconds,integrated_lufs,loudness_range_lu,loudness_range_low_lufs,loudness_range_high_lufs,"
                         "max_momentary_lufs,max_short_term_lufs,max_true_peak_dbtp,plr_lu,target_lufs,ceiling_dbtp,gain_db,true_peak_after_dbtp,"
                         "within_ceiling,largest_gain_db")
        + (settings.copies ? ",copy_file,copy_gain_db,copy_integrated_lufs,copy_true_peak_dbtp" : "") + "\n";
}

juce::String formatCsvLine (const MeterOutcome& outcome, const ReportSettings& settings)
{
    // Without a report there must be at least one error to take here. Source and reason fill two
    // fields and each comma opens another, so 17 commas make 19 columns and 21 make 23.
    if (! outcome.report)
        return csvText (outcome.errors.front().source) + "," + csvText (outcome.errors.front().reason)
            + juce::String::repeatedString (",", settings.copies ? 21 : 17) + "\n";

    // A metered input's row says what went wrong with it too (truncated, a trace that could not be written).
    juce::StringArray problems;
    for (const auto& e : outcome.errors)
        problems.add (e.reason);

    const auto& r = *outcome.report;
    juce::StringArray fields;
    fields.addArray ({ csvText (r.source), problems.isEmpty() ? juce::String() : csvText (problems.joinIntoString ("; ")), juce::String (r.sampleRate, 0),
                       juce::String (r.channels), csvNumber (r.seconds), csvNumber (r.integrated), csvNumber (r.loudnessRange()), csvNumber (r.rangeLow),
                       csvNumber (r.rangeHigh), csvNumber (r.maximumMomentary), csvNumber (r.maximumShortTerm), csvNumber (r.maximumTruePeak()),
                       csvNumber (r.peakToLoudnessRatio()) });

    if (settings.target.has_value())
    {
        fields.add (csvNumber (settings.target->lufs));
        fields.add (csvNumber (settings.ceilingDbtp));

        if (const auto reached = reachTarget (r.integrated, r.maximumTruePeak(), settings.target->lufs, settings.ceilingDbtp))
            fields.addArray ({ csvNumber (reached->gainDb), csvNumber (reached->truePeakAfterDbtp), juce::String (reached->withinCeiling ? "yes" : "no"),
                               csvNumber (reached->largestGainDb) });
        else
            for (int i = 0; i < 4; ++i)
                fields.add ({});
    }
    else
    {
        // Six blanks stand for the target, the ceiling and the four results of reachTarget.
        for (int i = 0; i < 6; ++i)
            fields.add ({});
    }

    if (settings.copies)
    {
        const auto& copy = outcome.copy;
        fields.addArray ({ copy ? csvText (copy->file) : juce::String(), copy ? csvNumber (copy->gainDb) : juce::String(),
                           copy ? csvNumber (copy->integrated) : juce::String(), copy ? csvNumber (copy->truePeakDbtp) : juce::String() });
    }

    return fields.joinIntoString (",") + "\n";
}

} // namespace velmora::cli
