/*
 * Turns the readings of metered inputs into text for people and for other programs: a report per
 * input, a summary table, a JSON document, JSON lines and CSV rows. Range, highest true peak and
 * peak-to-loudness ratio are worked out from the stored readings on each call, and the target's
 * figures come from reachTarget while formatting, so the formats agree for the same report and
 * settings. A missing reading stays an empty optional until the last step, where each format has
 * its own form for it. An outcome may carry a report, errors or both; one without a report must
 * carry at least one error, since the summary and the CSV read the first.
 */
#include "MeterReport.h"

namespace velmora::cli
{

namespace
{
    // The longest fixed label, "Maximum PPM EBU/BBC (re -18 dBFS)", has 33 characters. A label of
    // 34 or more would run straight into its value, as padding adds nothing to it.
    constexpr int labelWidth = 34;

    // An empty value means silence or nothing measured and reads "-inf", with no sign even when
    // one is asked for.
    juce::String number (const std::optional<double>& value, bool withSign)
    {
        if (! value.has_value())
            return "-inf";

        // Rounding comes before the sign is chosen, so that sign and digits agree: -0.04 rounds to
        // a negative zero, which is replaced by plain zero and reads "0.0", or "+0.0" with a sign.
        const double rounded = std::round (*value * 10.0) / 10.0;
        const auto text = juce::String (rounded == 0.0 ? 0.0 : rounded, 1);
        return withSign && rounded >= 0.0 ? "+" + text : text;
    }

    juce::String signedDecibels (double value) { return number (value, true) + " dB"; }

    juce::String line (const juce::String& label, const juce::String& value) { return "  " + label.paddedRight (' ', labelWidth) + value + "\n"; }

    // Heads the columns that row() fills: the blank start is the two-space indent plus the label
    // width, and each name is set right in 8 characters, as the numbers are. Works for any type
    // with a name, so it serves both source channels and display channels.
    template <typename Channel>
    juce::String header (const std::vector<Channel>& channels)
    {
        auto text = juce::String::repeatedString (" ", labelWidth + 2);

        for (const auto& c : channels)
            text << c.name.paddedLeft (' ', 8);

        return text + "\n";
    }

    // The member pointer picks which reading of each channel to print, so one function serves
    // every row of both tables. The channels must be the same list, in the same order, as the one
    // given to header(), or the numbers stand under the wrong names.
    template <typename Channel>
    juce::String row (const juce::String& label, const std::vector<Channel>& channels, std::optional<double> Channel::*field, bool withSign,
                      const juce::String& unit)
    {
        auto text = "  " + label.paddedRight (' ', labelWidth);

        for (const auto& c : channels)
            text << number (c.*field, withSign).paddedLeft (' ', 8);

        return text + "  " + unit + "\n";
    }

    juce::String loudnessText (const std::optional<double>& value)
    {
        return value.has_value() ? juce::String (*value, 1) + " LUFS" : juce::String ("no value (too short or silent)");
    }

    // Beyond stereo the count alone does not tell the layout, so the names of the source's
    // channels follow it, as in "3 channels (L R C)".
    juce::String channelsText (const MeterReport& report)
    {
        if (report.channels == 1)
            return "mono";

        if (report.channels == 2)
            return "stereo";

        juce::StringArray names;
        for (const auto& c : report.channelPeaks)
            names.add (c.name);

        return juce::String (report.channels) + " channels (" + names.joinIntoString (" ") + ")";
    }

    // The name is optional: a target of -23 without one reads "Target -23.0 LUFS", and with one
    // the name follows in brackets.
    juce::String targetLabel (const Target& target)
    {
        return "Target " + juce::String (target.lufs, 1) + " LUFS" + (target.name.isNotEmpty() ? " (" + target.name + ")" : juce::String());
    }

    // Needs settings.target to be set; formatText checks that first. For an outcome with a gain of
    // -3, a true peak of -4 after it and a ceiling of -1, the text is "gain -3.0 dB, true peak
    // then -4.0 dBTP, within the -1.0 dBTP ceiling".
    juce::String targetText (const MeterReport& report, const ReportSettings& settings)
    {
        const auto outcome = reachTarget (report.integrated, report.maximumTruePeak(), settings.target->lufs, settings.ceilingDbtp);

        // Without an integrated loudness there is nothing to measure the distance to the target
        // from, so no gain can be given.
        if (! outcome.has_value())
            return "no gain reaches it (no integrated loudness)";

        auto text = "gain " + signedDecibels (outcome->gainDb) + ", true peak then " + number (outcome->truePeakAfterDbtp, false) + " dBTP, ";

        if (outcome->withinCeiling)
            return text + "within the " + number (settings.ceilingDbtp, false) + " dBTP ceiling";

        return text + "over the " + number (settings.ceilingDbtp, false) + " dBTP ceiling, which allows at most " + signedDecibels (outcome->largestGainDb);
    }

    // An empty var is written as null. Infinities and NaN take the same way, because JSON has no
    // notation for them.
    juce::var jsonNumber (const std::optional<double>& value)
    {
        if (! value.has_value() || ! std::isfinite (*value))
            return {};

        // Keeps three decimals, so -23.04567 becomes -23.046. The comparison with zero turns a
        // negative zero into a plain one.
        const double rounded = std::round (*value * 1000.0) / 1000.0;
        return rounded == 0.0 ? 0.0 : rounded;
    }

    // Returns null when the user gave no target. With a target that cannot be reached, the object
    // is still there with its loudness, name and ceiling, and the computed fields are null, so a
    // consumer can tell the two cases apart.
    juce::var targetJson (const MeterReport& report, const ReportSettings& settings)
    {
        if (! settings.target.has_value())
            return {};

        const auto outcome = reachTarget (report.integrated, report.maximumTruePeak(), settings.target->lufs, settings.ceilingDbtp);
        // DynamicObject is reference counted: the var built at the end takes hold of this raw
        // pointer, so no delete is needed, but every path from here on must reach that var.
        auto* target = new juce::DynamicObject();
        target->setProperty ("targetLufs", settings.target->lufs);
        target->setProperty ("name", settings.target->name.isNotEmpty() ? juce::var (settings.target->name) : juce::var());
        target->setProperty ("ceilingDbtp", settings.ceilingDbtp);
        target->setProperty ("gainDb", outcome ? jsonNumber (outcome->gainDb) : juce::var());
        target->setProperty ("truePeakAfterDbtp", outcome ? jsonNumber (outcome->truePeakAfterDbtp) : juce::var());
        target->setProperty ("withinCeiling", outcome ? juce::var (outcome->withinCeiling) : juce::var());
        target->setProperty ("largestGainDb", outcome ? jsonNumber (outcome->largestGainDb) : juce::var());
        return juce::var (target);
    }

    // Builds the nested objects first and hangs each on its parent through a var, which then
    // shares ownership. Every key is set for every report, with null for a missing reading, so
    // consumers need not test whether a key exists.
    juce::var reportJson (const MeterReport& report, const ReportSettings& settings)
    {
        auto* file = new juce::DynamicObject();
        file->setProperty ("file", report.source);
        file->setProperty ("sampleRate", report.sampleRate);
        file->setProperty ("channels", report.channels);

        juce::Array<juce::var> layout;
        for (const auto& c : report.channelPeaks)
            layout.add (c.name);
        file->setProperty ("layout", layout);

        file->setProperty ("seconds", std::round (report.seconds * 1000.0) / 1000.0);

        auto* loudness = new juce::DynamicObject();
        loudness->setProperty ("integratedLufs", jsonNumber (report.integrated));
        loudness->setProperty ("loudnessRangeLu", jsonNumber (report.loudnessRange()));
        loudness->setProperty ("loudnessRangeLowLufs", jsonNumber (report.rangeLow));
        loudness->setProperty ("loudnessRangeHighLufs", jsonNumber (report.rangeHigh));
        loudness->setProperty ("maximumMomentaryLufs", jsonNumber (report.maximumMomentary));
        loudness->setProperty ("maximumShortTermLufs", jsonNumber (report.maximumShortTerm));
        loudness->setProperty ("maximumTruePeakDbtp", jsonNumber (report.maximumTruePeak()));
        loudness->setProperty ("peakToLoudnessRatioLu", jsonNumber (report.peakToLoudnessRatio()));
        file->setProperty ("loudness", juce::var (loudness));
        file->setProperty ("target", targetJson (report, settings));

        // One entry per channel of the source, while channelReadings below has one per display
        // channel, which may include a mid channel the source does not have.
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

    // Quoting the whole field lets names and reasons hold commas and line breaks. A quote inside
    // is doubled, so a "b" becomes "a ""b""" in the cell.
    juce::String csvText (const juce::String& text) { return "\"" + text.replace ("\"", "\"\"") + "\""; }

    // Gives an empty cell where jsonNumber gives null, and keeps exactly three decimals otherwise:
    // -23 is written as -23.000.
    juce::String csvNumber (const std::optional<double>& value)
    {
        if (! value.has_value() || ! std::isfinite (*value))
            return {};

        const double rounded = std::round (*value * 1000.0) / 1000.0;
        return juce::String (rounded == 0.0 ? 0.0 : rounded, 3);
    }
}

// Both ends are needed, so one missing end leaves the range empty. From -26 to -18 LUFS the range
// is 8 LU.
std::optional<double> MeterReport::loudnessRange() const
{
    if (! rangeLow.has_value() || ! rangeHigh.has_value())
        return std::nullopt;

    return *rangeHigh - *rangeLow;
}

// Looks at the source's own channels, not the display channels, so a derived mid signal does not
// count. Silent channels are passed over, and the result is empty when all are silent or there are
// none.
std::optional<double> MeterReport::maximumTruePeak() const
{
    std::optional<double> highest;

    for (const auto& c : channelPeaks)
        if (c.truePeakDbtp.has_value() && (! highest.has_value() || *c.truePeakDbtp > *highest))
            highest = c.truePeakDbtp;

    return highest;
}

// The highest true peak less the integrated loudness: a peak of -1 dBTP over -23 LUFS gives 22 LU.
// Empty when either is missing, so silence yields no ratio.
std::optional<double> MeterReport::peakToLoudnessRatio() const
{
    const auto peak = maximumTruePeak();

    if (! peak.has_value() || ! integrated.has_value())
        return std::nullopt;

    return *peak - *integrated;
}

// The upper part holds one value per line for the whole programme; the lower part is a table with
// a column per display channel. Ends with a newline but no blank line, which the caller puts
// between reports.
juce::String formatText (const MeterReport& report, const ReportSettings& settings)
{
    const auto range = report.loudnessRange();
    const auto& calibration = settings.calibration;

    juce::String text;
    text << report.source << "\n"
         << "  " << juce::String (report.sampleRate, 0) << " Hz, " << channelsText (report) << ", " << juce::String (report.seconds, 1) << " s\n"
         << line ("Integrated loudness", loudnessText (report.integrated))
         << line ("Loudness range",
                  range ? number (range, false) + " LU (" + number (report.rangeLow, false) + " to " + number (report.rangeHigh, false) + " LUFS)"
                        : juce::String ("no value (shorter than 3 s, or silent)"))
         << line ("Maximum momentary loudness", loudnessText (report.maximumMomentary))
         << line ("Maximum short-term loudness", loudnessText (report.maximumShortTerm))
         << line ("Maximum true peak", report.maximumTruePeak() ? number (report.maximumTruePeak(), false) + " dBTP" : juce::String ("-inf (silent)"))
         << line ("Peak-to-loudness ratio", report.peakToLoudnessRatio() ? number (report.peakToLoudnessRatio(), false) + " LU" : juce::String ("no value"));

    if (settings.target.has_value())
        text << line (targetLabel (*settings.target), targetText (report, settings));

    const auto& needles = report.channelReports;

    // With more than two channels the source's channels and the display channels are different
    // lists, so the true peaks get a table and header of their own.
    if (report.channels > 2)
        text << header (report.channelPeaks) << row ("Maximum true peak", report.channelPeaks, &ChannelPeak::truePeakDbtp, false, "dBTP");

    text << header (needles);

    // Up to two channels, the true peaks fit into the display channels' table. The condition is
    // the exact opposite of the one above, so the row appears once.
    if (report.channels <= 2)
        text << row ("Maximum true peak", needles, &ChannelReport::truePeakDbtp, false, "dBTP");

    text << row ("Maximum VU (0 VU = " + juce::String (calibration.vuReferenceDbfs, 0) + " dBFS)", needles, &ChannelReport::vu, true, "VU")
         << row ("Maximum PPM EBU/BBC (re " + juce::String (calibration.ppmAlignmentDbfs, 0) + " dBFS)", needles, &ChannelReport::ppmEbuBbc, true, "dB")
         << row ("Maximum PPM DIN scale", needles, &ChannelReport::ppmDin, true, "dB");

    return text;
}

// Prints one row per outcome, in the order given. The widths in the header and in the rows below
// must be changed together, or the columns drift apart.
juce::String formatSummary (const std::vector<MeterOutcome>& outcomes, const ReportSettings& settings)
{
    constexpr int nameWidth = 36;
    const bool withTarget = settings.target.has_value();
    const auto cell = [] (const juce::String& text, int width) { return text.paddedLeft (' ', width); };

    juce::String text;
    text << juce::String ("file").paddedRight (' ', nameWidth) << cell ("I LUFS", 9) << cell ("LRA LU", 9) << cell ("max M", 8) << cell ("max S", 8)
         << cell ("TP dBTP", 9) << cell ("PLR LU", 8);

    if (withTarget)
        text << cell ("gain dB", 9) << "  to " << juce::String (settings.target->lufs, 1) << " LUFS, ceiling " << number (settings.ceilingDbtp, false)
             << " dBTP";

    text << "\n";

    for (const auto& outcome : outcomes)
    {
        // An outcome without a report is named by its first error, so its error list must not be
        // empty.
        const auto& source = outcome.report ? outcome.report->source : outcome.errors.front().source;
        // Keeps the end of a long path, where the file name is. A source of 40 characters becomes
        // three dots and its last 31, 34 in all, which leaves two spaces before the next column.
        auto name = source.length() > nameWidth - 2 ? "..." + source.getLastCharacters (nameWidth - 5) : source;
        text << name.paddedRight (' ', nameWidth);

        if (! outcome.report)
        {
            // The reason takes the place of all the numbers, so this row ends here and skips the
            // target columns too.
            text << "not metered: " << outcome.errors.front().reason << "\n";
            continue;
        }

        const auto& r = *outcome.report;
        text << cell (number (r.integrated, false), 9) << cell (number (r.loudnessRange(), false), 9) << cell (number (r.maximumMomentary, false), 8)
             << cell (number (r.maximumShortTerm, false), 8) << cell (number (r.maximumTruePeak(), false), 9)
             << cell (number (r.peakToLoudnessRatio(), false), 8);

        if (withTarget)
        {
            // The largest allowed gain is added just for rows that go over the ceiling; a target
            // that cannot be reached shows a dash.
            if (const auto reached = reachTarget (r.integrated, r.maximumTruePeak(), settings.target->lufs, settings.ceilingDbtp))
                text << cell (number (reached->gainDb, true), 9)
                     << (reached->withinCeiling ? juce::String() : "  over the ceiling: at most " + number (reached->largestGainDb, true));
            else
                text << cell ("-", 9);
        }

        text << "\n";
    }

    return text;
}

// Gathers the whole run before printing, unlike formatJsonLine, as a single document can be closed
// only when every outcome is known.
juce::String formatJson (const std::vector<MeterOutcome>& outcomes, const ReportSettings& settings)
{
    juce::Array<juce::var> files, errors;

    for (const auto& outcome : outcomes)
    {
        // Not an either-or: an input that was metered but had trouble, such as a truncated file,
        // appears in both arrays.
        if (outcome.report)
            files.add (reportJson (*outcome.report, settings));

        for (const auto& e : outcome.errors)
            errors.add (errorJson (e));
    }

    auto* root = new juce::DynamicObject();
    root->setProperty ("vuReferenceDbfs", settings.calibration.vuReferenceDbfs);
    root->setProperty ("ppmAlignmentDbfs", settings.calibration.ppmAlignmentDbfs);
    root->setProperty ("files", files);
    root->setProperty ("errors", errors);

    // False spreads the document over several lines for reading.
    return juce::JSON::toString (juce::var (root), false, 3) + "\n";
}

// Writes one object per line, the report first and then each error. An outcome with a report and
// two errors gives three lines, told apart by the "error" key that just the error objects have.
juce::String formatJsonLine (const MeterOutcome& outcome, const ReportSettings& settings)
{
    juce::String lines;

    if (outcome.report)
        lines << juce::JSON::toString (reportJson (*outcome.report, settings), true, 3) << "\n";

    for (const auto& e : outcome.errors)
        lines << juce::JSON::toString (errorJson (e), true, 3) << "\n";

    return lines;
}

// Names 19 columns. formatCsvLine must fill the same number in the same order on each of its
// paths.
juce::String csvHeader()
{
    return "file,error,sample_rate,channels,seconds,integrated_lufs,loudness_range_lu,loudness_range_low_lufs,loudness_range_high_lufs,"
           "max_momentary_lufs,max_short_term_lufs,max_true_peak_dbtp,plr_lu,target_lufs,ceiling_dbtp,gain_db,true_peak_after_dbtp,"
           "within_ceiling,largest_gain_db\n";
}

juce::String formatCsvLine (const MeterOutcome& outcome, const ReportSettings& settings)
{
    // One comma between the two texts and 17 after them make 18, which is 19 cells with the last
    // 17 empty.
    if (! outcome.report)
        return csvText (outcome.errors.front().source) + "," + csvText (outcome.errors.front().reason) + juce::String::repeatedString (",", 17) + "\n";

    const auto& r = *outcome.report;
    juce::StringArray fields;
    // The first 13 cells. The empty string is the error column, which stays blank in a row with a
    // report.
    fields.addArray ({ csvText (r.source), juce::String(), juce::String (r.sampleRate, 0), juce::String (r.channels), csvNumber (r.seconds),
                       csvNumber (r.integrated), csvNumber (r.loudnessRange()), csvNumber (r.rangeLow), csvNumber (r.rangeHigh), csvNumber (r.maximumMomentary),
                       csvNumber (r.maximumShortTerm), csvNumber (r.maximumTruePeak()), csvNumber (r.peakToLoudnessRatio()) });

    // The last 6 cells: target and ceiling, then four from reachTarget. When the target cannot be
    // reached those four stay empty, and without a target all six do, so the row keeps its 19
    // cells.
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
        for (int i = 0; i < 6; ++i)
            fields.add ({});
    }

    return fields.joinIntoString (",") + "\n";
}

} // namespace velmora::cli
