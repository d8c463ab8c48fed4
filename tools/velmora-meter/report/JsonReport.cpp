/*
 * Turns metering outcomes into JSON, either as one indented document or as single lines for output
 * written piece by piece. Small builders each make one object (loudness, target, copy, tags,
 * error), and `reportJson` and `albumJson` put them together, so a file and an album share the
 * same loudness and target fields. Measured values pass through `jsonNumber`, which turns a
 * missing one into null, so that readers find the key either way. The finished tree goes through
 * `strictJson`, which makes the text.
 */
#include "ReportFormats.h"

namespace velmora::cli
{

namespace
{
    /** The framework's JSON text with a bell written as JSON writes it (\u0007: the framework
        writes \a, which no JSON reader takes), so that a file name holding one keeps the
        document readable. */
    juce::String strictJson (const juce::var& value, bool allOnOneLine)
    {
        // The 3 is the most decimal places a number is written with, in step with the rounding in
        // `jsonNumber`.
        const auto text = juce::JSON::toString (value, allOnOneLine, 3);
        juce::String strict;
        strict.preallocateBytes (text.getNumBytesAsUTF8());

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            // A backslash and the character after it are taken as a pair. A name holding a real
            // backslash followed by an "a" arrives as two backslashes and an "a": the pair is
            // copied whole, and the "a" is then read as a plain letter, not as a bell.
            if (c == '\\' && ! p.isEmpty())
            {
                const auto escaped = p.getAndAdvance();
                strict << (escaped == 'a' ? juce::String ("\\u0007") : "\\" + juce::String::charToString (escaped));
            }
            else
            {
                strict << juce::String::charToString (c);
            }
        }

        return strict;
    }

    // A measurement rounded to three decimals, or null when there is none.
    juce::var jsonNumber (const std::optional<double>& value)
    {
        // JSON has no way to write infinity or NaN, so silence measured as minus infinity becomes
        // null as well.
        if (! value.has_value() || ! std::isfinite (*value))
            return {};

        // -23.04567 becomes -23.046. A small negative such as -0.0004 rounds to negative zero,
        // which the next line turns into plain zero so that no "-0.0" is printed.
        const double rounded = std::round (*value * 1000.0) / 1000.0;
        return rounded == 0.0 ? 0.0 : rounded;
    }

    // The gain that would bring the programme to the target and what it does to the true peak;
    // null when no target was asked for.
    juce::var targetJson (const MeterReport& report, const ReportSettings& settings)
    {
        if (! settings.target.has_value())
            return {};

        // This can come back empty. The target and the ceiling are still written then, and the
        // four results that depend on the outcome are null.
        const auto outcome = reachTarget (report.integrated, report.maximumTruePeak(), settings.target->lufs, settings.ceilingDbtp);
        auto* target = new juce::DynamicObject();
        target->setProperty ("targetLufs", settings.target->lufs);
        // A target without a name gives null, not an empty string.
        target->setProperty ("name", settings.target->name.isNotEmpty() ? juce::var (settings.target->name) : juce::var());
        target->setProperty ("ceilingDbtp", settings.ceilingDbtp);
        target->setProperty ("gainDb", outcome ? jsonNumber (outcome->gainDb) : juce::var());
        target->setProperty ("truePeakAfterDbtp", outcome ? jsonNumber (outcome->truePeakAfterDbtp) : juce::var());
        target->setProperty ("withinCeiling", outcome ? juce::var (outcome->withinCeiling) : juce::var());
        target->setProperty ("largestGainDb", outcome ? jsonNumber (outcome->largestGainDb) : juce::var());
        // The var takes shared ownership of the object, which is why the builders here use a bare
        // `new` and never delete.
        return juce::var (target);
    }

    // The copy that was written, with the gain it was given and its own readings; null when there
    // is none.
    juce::var copyJson (const std::optional<CopyReport>& copy)
    {
        if (! copy)
            return {};

        auto* object = new juce::DynamicObject();
        object->setProperty ("file", copy->file);
        object->setProperty ("gainDb", jsonNumber (copy->gainDb));
        object->setProperty ("integratedLufs", jsonNumber (copy->integrated));
        object->setProperty ("maximumTruePeakDbtp", jsonNumber (copy->truePeakDbtp));
        object->setProperty ("note", copy->note.isNotEmpty() ? juce::var (copy->note) : juce::var());
        return juce::var (object);
    }

    juce::var loudnessJson (const MeterReport& report)
    {
        auto* loudness = new juce::DynamicObject();
        loudness->setProperty ("integratedLufs", jsonNumber (report.integrated));
        loudness->setProperty ("loudnessRangeLu", jsonNumber (report.loudnessRange()));
        loudness->setProperty ("loudnessRangeLowLufs", jsonNumber (report.rangeLow));
        loudness->setProperty ("loudnessRangeHighLufs", jsonNumber (report.rangeHigh));
        loudness->setProperty ("maximumMomentaryLufs", jsonNumber (report.maximumMomentary));
        loudness->setProperty ("maximumShortTermLufs", jsonNumber (report.maximumShortTerm));
        loudness->setProperty ("maximumTruePeakDbtp", jsonNumber (report.maximumTruePeak()));
        loudness->setProperty ("peakToLoudnessRatioLu", jsonNumber (report.peakToLoudnessRatio()));
        return juce::var (loudness);
    }

    /** The gain tags written, by key; null when none were. */
    juce::var tagsJson (const juce::StringArray& tags)
    {
        if (tags.isEmpty())
            return {};

        auto* object = new juce::DynamicObject();
        // Each tag is cut at its first "=", so a value may hold more of them: "KEY=a=b" gives the
        // key "KEY" and the value "a=b". Of two tags with the same key the later one stays.
        for (const auto& tag : tags)
            object->setProperty (tag.upToFirstOccurrenceOf ("=", false, false), tag.fromFirstOccurrenceOf ("=", false, false));
        return juce::var (object);
    }

    // The album as a whole: how many inputs went into it, their length, and the same loudness and
    // target objects a file has.
    juce::var albumJson (const MeterReport& album, int inputs, const ReportSettings& settings)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("inputs", inputs);
        // Rounded to the millisecond: 12.34567 becomes 12.346.
        object->setProperty ("seconds", std::round (album.seconds * 1000.0) / 1000.0);
        object->setProperty ("loudness", loudnessJson (album));
        object->setProperty ("target", targetJson (album, settings));
        return juce::var (object);
    }

    // One file's full entry. The outcome must hold a report, since it is dereferenced without a
    // check; both callers test for it first.
    juce::var reportJson (const MeterOutcome& outcome, const ReportSettings& settings)
    {
        const auto& report = *outcome.report;
        auto* file = new juce::DynamicObject();
        file->setProperty ("file", report.source);
        file->setProperty ("sampleRate", report.sampleRate);
        file->setProperty ("channels", report.channels);

        // Channel names in the order of `channelPeaks`, the same order as "channelTruePeaks"
        // below.
        juce::Array<juce::var> layout;
        for (const auto& c : report.channelPeaks)
            layout.add (c.name);
        file->setProperty ("layout", layout);

        file->setProperty ("seconds", std::round (report.seconds * 1000.0) / 1000.0);

        // Unlike the measurements, "truncated" and "damaged" are left out when there is nothing to
        // tell, so their presence alone is the signal.
        if (report.truncation.isNotEmpty())
            file->setProperty ("truncated", report.truncation);

        if (report.damage.isNotEmpty())
            file->setProperty ("damaged", report.damage);

        file->setProperty ("loudness", loudnessJson (report));
        file->setProperty ("target", targetJson (report, settings));

        // The key depends on the settings, not on the result: when copies were asked for, a file
        // without one shows "copy": null. "tags" below works the same way.
        if (settings.copies)
            file->setProperty ("copy", copyJson (outcome.copy));

        if (settings.tags)
            file->setProperty ("tags", tagsJson (outcome.tags));

        juce::Array<juce::var> peaks;

        for (const auto& c : report.channelPeaks)
        {
            auto* channel = new juce::DynamicObject();
            channel->setProperty ("channel", c.name);
            channel->setProperty ("maximumTruePeakDbtp", jsonNumber (c.truePeakDbtp));
            peaks.add (juce::var (channel));
        }

        file->setProperty ("channelTruePeaks", peaks);

        juce::Array<juce::var> needles;

        // These come from a list of their own, so each entry carries its channel's name instead of
        // relying on its position.
        for (const auto& c : report.channelReports)
        {
            auto* channel = new juce::DynamicObject();
            channel->setProperty ("channel", c.name);
            channel->setProperty ("maximumTruePeakDbtp", jsonNumber (c.truePeakDbtp));
            channel->setProperty ("maximumVu", jsonNumber (c.vu));
            channel->setProperty ("maximumPpmEbuBbcDb", jsonNumber (c.ppmEbuBbc));
            channel->setProperty ("maximumPpmDin", jsonNumber (c.ppmDin));
            needles.add (juce::var (channel));
        }

        file->setProperty ("channelReadings", needles);
        return juce::var (file);
    }

    juce::var errorJson (const MeterError& e)
    {
        auto* error = new juce::DynamicObject();
        error->setProperty ("file", e.source);
        error->setProperty ("error", e.reason);
        return juce::var (error);
    }
}

juce::String formatJson (const std::vector<MeterOutcome>& outcomes, const ReportSettings& settings, const std::optional<MeterReport>& album, int albumInputs)
{
    juce::Array<juce::var> files, errors;

    for (const auto& outcome : outcomes)
    {
        // One outcome can give both a report and errors, so the two are tested separately and go
        // to separate lists.
        if (outcome.report)
            files.add (reportJson (outcome, settings));

        for (const auto& e : outcome.errors)
            errors.add (errorJson (e));
    }

    auto* root = new juce::DynamicObject();
    root->setProperty ("vuReferenceDbfs", settings.calibration.vuReferenceDbfs);
    root->setProperty ("ppmAlignmentDbfs", settings.calibration.ppmAlignmentDbfs);
    root->setProperty ("files", files);
    root->setProperty ("errors", errors);

    // The key is missing, not null, when no album was measured.
    if (album)
        root->setProperty ("album", albumJson (*album, albumInputs, settings));

    return strictJson (juce::var (root), false) + "\n";
}

// The album as a line of its own, wrapped in an "album" key so that a reader can tell it from the
// lines for files.
juce::String formatAlbumJsonLine (const MeterReport& album, int inputs, const ReportSettings& settings)
{
    auto* line = new juce::DynamicObject();
    line->setProperty ("album", albumJson (album, inputs, settings));
    return strictJson (juce::var (line), true) + "\n";
}

// One line for the report, if there is one, then one for each error. An outcome with neither gives
// an empty string.
juce::String formatJsonLine (const MeterOutcome& outcome, const ReportSettings& settings)
{
    juce::String lines;

    if (outcome.report)
        lines << strictJson (reportJson (outcome, settings), true) << "\n";

    for (const auto& e : outcome.errors)
        lines << strictJson (errorJson (e), true) << "\n";

    return lines;
}

} // namespace velmora::cli
