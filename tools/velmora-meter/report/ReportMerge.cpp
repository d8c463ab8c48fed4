/*
 * Splits the bytes of a JSON Lines file into lines, parses each and turns it into an outcome or a
 * numbered problem. Small accessors read the fields, so one that is missing or of the wrong type
 * becomes an empty value instead of an exception. A report line opens a new outcome and an error
 * line joins the one before it when both name the same source, so the order of the lines decides
 * the grouping. A bad line is noted and the reading goes on.
 */
#include "ReportMerge.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace velmora::cli
{

namespace
{
    using Json = nlohmann::json;

    // A missing field and one that is not a string both read as empty text, so callers need only
    // test for emptiness.
    juce::String text (const Json& object, const char* name)
    {
        const auto found = object.find (name);
        return found != object.end() && found->is_string() ? juce::String::fromUTF8 (found->get_ref<const std::string&>().c_str()) : juce::String();
    }

    /** A number the line states; empty for null, a missing field, or a value that is no finite number. */
    std::optional<double> number (const Json& object, const char* name)
    {
        const auto found = object.find (name);

        if (found == object.end() || ! found->is_number())
            return std::nullopt;

        const auto value = found->get<double>();
        return std::isfinite (value) ? std::optional<double> (value) : std::nullopt;
    }

    // The pointer leads into `object` and is valid only as long as the parsed line; null means a
    // missing field or a value that is no array.
    const Json* array (const Json& object, const char* name)
    {
        const auto found = object.find (name);
        return found != object.end() && found->is_array() ? &*found : nullptr;
    }

    /** A report line back into a report: what the summaries and the JSON of a run say of it. */
    std::optional<MeterReport> reportOf (const Json& line)
    {
        const auto loudness = line.find ("loudness");
        const auto* peaks = array (line, "channelTruePeaks");

        // These three make a line a report: a file name, a loudness object and a channelTruePeaks
        // array, which may be empty. The other fields may be missing.
        if (text (line, "file").isEmpty() || loudness == line.end() || ! loudness->is_object() || peaks == nullptr)
            return std::nullopt;

        MeterReport r;
        r.source = text (line, "file");
        r.sampleRate = number (line, "sampleRate").value_or (0.0);
        // The clamp comes before the cast because converting a double beyond the range of int is
        // undefined; 5000 becomes 1024, and a missing count 0.
        r.channels = static_cast<int> (std::clamp (number (line, "channels").value_or (0.0), 0.0, 1024.0));
        r.seconds = number (line, "seconds").value_or (0.0);
        r.truncation = text (line, "truncated");
        r.damage = text (line, "damaged");
        // Figures stay empty when the line has null or nothing, which keeps "no value" apart from
        // a reading of 0.
        r.integrated = number (*loudness, "integratedLufs");
        r.rangeLow = number (*loudness, "loudnessRangeLowLufs");
        r.rangeHigh = number (*loudness, "loudnessRangeHighLufs");
        r.maximumMomentary = number (*loudness, "maximumMomentaryLufs");
        r.maximumShortTerm = number (*loudness, "maximumShortTermLufs");
        // Range and ratio are taken as the line states them, not worked out from the figures
        // above.
        r.statedRange = number (*loudness, "loudnessRangeLu");
        r.statedPeakToLoudness = number (*loudness, "peakToLoudnessRatioLu");

        for (const auto& c : *peaks)
            if (c.is_object())
                r.channelPeaks.push_back ({ text (c, "channel"), number (c, "maximumTruePeakDbtp") });

        // Needle readings are optional: without them channelReports stays empty and the line still
        // counts as a report.
        if (const auto* needles = array (line, "channelReadings"))
            for (const auto& c : *needles)
                if (c.is_object())
                    r.channelReports.push_back ({ text (c, "channel"), number (c, "maximumTruePeakDbtp"), number (c, "maximumVu"),
                                                  number (c, "maximumPpmEbuBbcDb"), number (c, "maximumPpmDin") });

        return r;
    }

    std::optional<CopyReport> copyOf (const Json& line)
    {
        const auto copy = line.find ("copy");

        if (copy == line.end() || ! copy->is_object())
            return std::nullopt;

        return CopyReport { text (*copy, "file"), number (*copy, "gainDb").value_or (0.0), number (*copy, "integratedLufs"),
                            number (*copy, "maximumTruePeakDbtp"), text (*copy, "note") };
    }

    // Each string member becomes "key=value", in the key order of the JSON object; members of
    // other types are left out.
    juce::StringArray tagsOf (const Json& line)
    {
        juce::StringArray list;
        const auto tags = line.find ("tags");

        if (tags != line.end() && tags->is_object())
            for (const auto& [key, value] : tags->items())
                if (value.is_string())
                    list.add (juce::String::fromUTF8 (key.c_str()) + "=" + juce::String::fromUTF8 (value.get_ref<const std::string&>().c_str()));

        return list;
    }

    // Needs a report or at least one error, as front() on an empty list is undefined;
    // readReportLines stores no outcome without either.
    juce::String sourceOf (const MeterOutcome& outcome) { return outcome.report ? outcome.report->source : outcome.errors.front().source; }
}

MergedLines readReportLines (const std::string& bytes)
{
    MergedLines merged;
    size_t start = 0;

    // The bytes are split into lines here and read by the JSON reader, which takes only valid
    // UTF-8: nothing of them becomes text before it has been read as JSON.
    for (int i = 0; start < bytes.size(); ++i)
    {
        // The last line may lack its newline: find then gives npos and min brings it back to the
        // size. For "a\nb" the ends are 1 and 3, and start becomes 4, which ends the loop.
        const auto end = std::min (bytes.find ('\n', start), bytes.size());
        const auto lineBytes = bytes.substr (start, end - start);
        start = end + 1;

        // Blank lines are skipped but still counted by `i`, so the problems name the line numbers
        // an editor shows.
        if (lineBytes.find_first_not_of (" \t\r") == std::string::npos)
            continue;

        const auto problem = [&] (const juce::String& what) { merged.problems.add ("line " + juce::String (i + 1) + ": " + what); };
        // With exceptions turned off, a parse failure comes back as a discarded value, tested
        // next.
        const auto line = Json::parse (lineBytes, nullptr, false);

        if (line.is_discarded())
        {
            problem ("it is not JSON (or holds a number no double holds)");
            continue;
        }

        if (! line.is_object())
        {
            problem ("it is not a report of velmora-meter");
            continue;
        }

        // This stands before the report test, which would name an album line without a file as a
        // problem.
        if (line.contains ("album"))
            continue;

        if (text (line, "error").isNotEmpty() && text (line, "file").isNotEmpty())
        {
            const MeterError error { text (line, "file"), text (line, "error") };
            auto& outcomes = merged.outcomes;

            // An input's errors follow its report, or each other.
            if (! outcomes.empty() && sourceOf (outcomes.back()) == error.source)
                outcomes.back().errors.push_back (error);
            else
                outcomes.push_back ({ std::nullopt, { error }, std::nullopt, {} });

            continue;
        }

        // A report always starts an outcome of its own, even when the line before it names the
        // same file.
        if (auto report = reportOf (line))
            merged.outcomes.push_back ({ std::move (report), {}, copyOf (line), tagsOf (line) });
        else
            problem ("it is not a report of velmora-meter");
    }

    return merged;
}

} // namespace velmora::cli
