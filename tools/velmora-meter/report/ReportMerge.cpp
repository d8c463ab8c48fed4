#include "ReportMerge.h"

namespace velmora::cli
{

namespace
{
    std::optional<double> optionalNumber (const juce::var& object, const char* name)
    {
        const auto value = object.getProperty (name, {});

        if (value.isVoid() || ! (value.isDouble() || value.isInt() || value.isInt64()))
            return std::nullopt;

        return static_cast<double> (value);
    }

    /** A report line back into a report: what the summaries and the JSON of a run say of it. */
    std::optional<MeterReport> reportOf (const juce::var& line)
    {
        const auto loudness = line["loudness"];

        if (! line["file"].isString() || ! loudness.isObject() || line["channelTruePeaks"].getArray() == nullptr)
            return std::nullopt;

        MeterReport r;
        r.source = line["file"].toString();
        r.sampleRate = static_cast<double> (line["sampleRate"]);
        r.channels = static_cast<int> (line["channels"]);
        r.seconds = static_cast<double> (line["seconds"]);
        r.truncation = line["truncated"].isString() ? line["truncated"].toString() : juce::String();
        r.integrated = optionalNumber (loudness, "integratedLufs");
        r.rangeLow = optionalNumber (loudness, "loudnessRangeLowLufs");
        r.rangeHigh = optionalNumber (loudness, "loudnessRangeHighLufs");
        r.maximumMomentary = optionalNumber (loudness, "maximumMomentaryLufs");
        r.maximumShortTerm = optionalNumber (loudness, "maximumShortTermLufs");
        r.statedRange = optionalNumber (loudness, "loudnessRangeLu");
        r.statedPeakToLoudness = optionalNumber (loudness, "peakToLoudnessRatioLu");

        for (const auto& c : *line["channelTruePeaks"].getArray())
            r.channelPeaks.push_back ({ c["channel"].toString(), optionalNumber (c, "maximumTruePeakDbtp") });

        if (const auto* needles = line["channelReadings"].getArray())
            for (const auto& c : *needles)
                r.channelReports.push_back ({ c["channel"].toString(), optionalNumber (c, "maximumTruePeakDbtp"), optionalNumber (c, "maximumVu"),
                                              optionalNumber (c, "maximumPpmEbuBbcDb"), optionalNumber (c, "maximumPpmDin") });

        return r;
    }

    std::optional<CopyReport> copyOf (const juce::var& copy)
    {
        if (! copy.isObject())
            return std::nullopt;

        return CopyReport { copy["file"].toString(), static_cast<double> (copy["gainDb"]), optionalNumber (copy, "integratedLufs"),
                            optionalNumber (copy, "maximumTruePeakDbtp"), copy["note"].isString() ? copy["note"].toString() : juce::String() };
    }

    juce::StringArray tagsOf (const juce::var& tags)
    {
        juce::StringArray list;

        if (auto* object = tags.getDynamicObject())
            for (const auto& property : object->getProperties())
                list.add (property.name.toString() + "=" + property.value.toString());

        return list;
    }
}

MergedLines readReportLines (const juce::String& text)
{
    MergedLines merged;
    const auto lines = juce::StringArray::fromLines (text);

    for (int i = 0; i < lines.size(); ++i)
    {
        if (lines[i].trim().isEmpty())
            continue;

        juce::var line;
        const auto parsed = juce::JSON::parse (lines[i], line);
        const auto problem = [&] (const juce::String& what) { merged.problems.add ("line " + juce::String (i + 1) + ": " + what); };

        if (parsed.failed() || ! line.isObject())
        {
            problem ("it is not JSON (" + parsed.getErrorMessage() + ")");
            continue;
        }

        if (line.hasProperty ("album"))
            continue;

        if (line["error"].isString() && line["file"].isString())
        {
            const MeterError error { line["file"].toString(), line["error"].toString() };
            auto& outcomes = merged.outcomes;

            // An input's errors follow its report, or each other.
            const auto sourceOfLast = outcomes.empty() ? juce::String()
                : outcomes.back().report               ? outcomes.back().report->source
                                                       : outcomes.back().errors.front().source;

            if (! outcomes.empty() && sourceOfLast == error.source)
                outcomes.back().errors.push_back (error);
            else
                outcomes.push_back ({ std::nullopt, { error }, std::nullopt, {} });

            continue;
        }

        auto report = reportOf (line);

        if (! report)
        {
            problem ("it is not a report of velmora-meter");
            continue;
        }

        merged.outcomes.push_back ({ std::move (report), {}, copyOf (line["copy"]), tagsOf (line["tags"]) });
    }

    return merged;
}

} // namespace velmora::cli
