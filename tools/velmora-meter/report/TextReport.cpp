/*
 * Formats metered programmes as aligned text for a terminal: a full report for an input or an
 * album, and a summary table with one row each. Both take the target's gain from reachTarget and
 * pass most figures through number(), which fixes their rounding and the text for a missing value.
 * Columns line up only through shared widths, so headers and rows must change together.
 */
#include "ReportFormats.h"
#include "PrintableText.h"

namespace velmora::cli
{

namespace
{
    // Holds "Maximum PPM EBU/BBC (re -18 dBFS)", 33 characters, with one space left. A longer
    // label is not cut but pushes its values to the right.
    constexpr int labelWidth = 34;

    /** A figure to a tenth; "no value" where there is none. */
    juce::String number (const std::optional<double>& value, bool withSign)
    {
        if (! value.has_value())
            return "no value";

        // The tenth of the thousandth the JSON gives, so that the text and the JSON agree, and a
        // summary merged from JSON Lines reads as the runs' own.
        const double thousandths = std::round (*value * 1000.0) / 1000.0;
        // Rounding twice can differ from rounding once: -14.2496 becomes -14.25 and then -14.3,
        // where a single step would give -14.2.
        const double rounded = std::round (thousandths * 10.0) / 10.0;
        // A small negative value such as -0.04 rounds to negative zero; replacing it with plain
        // 0.0 avoids printing "-0.0".
        const auto text = juce::String (rounded == 0.0 ? 0.0 : rounded, 1);
        // Only the plus has to be added, as negative numbers bring their own minus; zero reads
        // "+0.0".
        return withSign && rounded >= 0.0 ? "+" + text : text;
    }

    juce::String signedDecibels (double value) { return number (value, true) + " dB"; }

    juce::String line (const juce::String& label, const juce::String& value) { return "  " + label.paddedRight (' ', labelWidth) + value + "\n"; }

    // The indent is the two leading spaces of a row plus its label, so that each name ends above
    // its value in columns of 8. It is a template because peaks and needles are separate types
    // that both have a name.
    template <typename Channel>
    juce::String header (const std::vector<Channel>& channels)
    {
        auto text = juce::String::repeatedString (" ", labelWidth + 2);

        for (const auto& c : channels)
            text << c.name.paddedLeft (' ', 8);

        return text + "\n";
    }

    // The pointer to member picks which figure of each channel the row shows, so one function
    // serves peaks, VU and both PPM scales. The channels must be those given to header() above it,
    // in the same order.
    template <typename Channel>
    juce::String row (const juce::String& label, const std::vector<Channel>& channels, std::optional<double> Channel::*field, bool withSign,
                      const juce::String& unit)
    {
        auto text = "  " + label.paddedRight (' ', labelWidth);

        // A channel's needle or peak has no value only when it never left its rest: silence.
        for (const auto& c : channels)
            text << ((c.*field).has_value() ? number (c.*field, withSign) : juce::String ("silent")).paddedLeft (' ', 8);

        return text + "  " + unit + "\n";
    }

    juce::String loudnessText (const std::optional<double>& value)
    {
        return value.has_value() ? juce::String (*value, 1) + " LUFS" : juce::String ("no value (too short or silent)");
    }

    juce::String channelsText (const MeterReport& report)
    {
        if (report.channels == 1)
            return "mono";

        if (report.channels == 2)
            return "stereo";

        juce::StringArray names;
        // The names come from the peaks, which the report holds per channel, and not from the
        // needles.
        for (const auto& c : report.channelPeaks)
            names.add (c.name);

        return juce::String (report.channels) + " channels (" + names.joinIntoString (" ") + ")";
    }

    // A named target reads "Target -23.0 LUFS (EBU R128)", 28 characters, which fits the label
    // column; one given as a number has no brackets.
    juce::String targetLabel (const Target& target)
    {
        return "Target " + juce::String (target.lufs, 1) + " LUFS" + (target.name.isNotEmpty() ? " (" + target.name + ")" : juce::String());
    }

    juce::String copyText (const CopyReport& copy)
    {
        return copy.file + ": gain " + signedDecibels (copy.gainDb) + ", reads " + number (copy.integrated, false) + " LUFS, true peak "
            + number (copy.truePeakDbtp, false) + " dBTP" + (copy.note.isNotEmpty() ? " (" + copy.note + ")" : juce::String());
    }

    // Reads settings.target without a check, so it may be called only when a target is set, as
    // loudnessLines does. At -20 LUFS and -3 dBTP, a target of -14 under a ceiling of -1 gives
    // "gain +6.0 dB, true peak then 3.0 dBTP, over the -1.0 dBTP ceiling, which allows at most
    // +2.0 dB".
    juce::String targetText (const MeterReport& report, const ReportSettings& settings)
    {
        const auto outcome = reachTarget (report.integrated, report.maximumTruePeak(), settings.target->lufs, settings.ceilingDbtp);

        if (! outcome.has_value())
            return "no gain reaches it (no integrated loudness)";

        auto text = "gain " + signedDecibels (outcome->gainDb) + ", true peak then " + number (outcome->truePeakAfterDbtp, false) + " dBTP, ";

        if (outcome->withinCeiling)
            return text + "within the " + number (settings.ceilingDbtp, false) + " dBTP ceiling";

        return text + "over the " + number (settings.ceilingDbtp, false) + " dBTP ceiling, which allows at most " + signedDecibels (outcome->largestGainDb);
    }
}

namespace
{
    /** The programme's loudness and true peak, and what reaching the target takes. */
    juce::String loudnessLines (const MeterReport& report, const ReportSettings& settings)
    {
        const auto range = report.loudnessRange();

        juce::String text;
        text << line ("Integrated loudness", loudnessText (report.integrated))
             << line ("Loudness range",
                      range ? number (range, false) + " LU (" + number (report.rangeLow, false) + " to " + number (report.rangeHigh, false) + " LUFS)"
                            : juce::String ("no value (shorter than 3 s, or silent)"))
             << line ("Maximum momentary loudness", loudnessText (report.maximumMomentary))
             << line ("Maximum short-term loudness", loudnessText (report.maximumShortTerm))
             << line ("Maximum true peak", report.maximumTruePeak() ? number (report.maximumTruePeak(), false) + " dBTP" : juce::String ("no value (silent)"))
             << line ("Peak-to-loudness ratio",
                      report.peakToLoudnessRatio() ? number (report.peakToLoudnessRatio(), false) + " LU" : juce::String ("no value"));

        // Without a target the line is left out altogether, so inputs and albums show the same six
        // figures and nothing more.
        if (settings.target.has_value())
            text << line (targetLabel (*settings.target), targetText (report, settings));

        return text;
    }
}

// The outcome must hold a report, which is dereferenced unchecked; RunReports::add tests for it
// before calling.
juce::String formatText (const MeterOutcome& outcome, const ReportSettings& settings)
{
    const auto& report = *outcome.report;
    const auto& calibration = settings.calibration;

    juce::String text;
    text << printableText (report.source) << "\n"
         << "  " << juce::String (report.sampleRate, 0) << " Hz, " << channelsText (report) << ", " << juce::String (report.seconds, 1) << " s\n"
         << (report.truncation.isNotEmpty() ? "  truncated: " + report.truncation + "\n" : juce::String())
         << (report.damage.isNotEmpty() ? "  damaged: " + report.damage.fromFirstOccurrenceOf ("is damaged: ", false, false) + "\n" : juce::String())
         << loudnessLines (report, settings);

    if (outcome.copy)
        text << line ("Normalised copy", copyText (*outcome.copy));

    if (! outcome.tags.isEmpty())
        text << line ("Gain tags written", outcome.tags.joinIntoString (", "));

    const auto& needles = report.channelReports;

    // Above two channels the peaks get a header and row of their own, because the peak list and
    // the needle list may name different channels. For mono and stereo the peak row is taken from
    // the needles and stands under their header instead.
    if (report.channels > 2)
        text << header (report.channelPeaks) << row ("Maximum true peak", report.channelPeaks, &ChannelPeak::truePeakDbtp, false, "dBTP");

    text << header (needles);

    if (report.channels <= 2)
        text << row ("Maximum true peak", needles, &ChannelReport::truePeakDbtp, false, "dBTP");

    // The labels state the calibration because these readings depend on it: a reference of -18
    // gives "0 VU = -18 dBFS".
    text << row ("Maximum VU (0 VU = " + juce::String (calibration.vuReferenceDbfs, 0) + " dBFS)", needles, &ChannelReport::vu, true, "VU")
         << row ("Maximum PPM EBU/BBC (re " + juce::String (calibration.ppmAlignmentDbfs, 0) + " dBFS)", needles, &ChannelReport::ppmEbuBbc, true, "dB")
         << row ("Maximum PPM DIN scale", needles, &ChannelReport::ppmDin, true, "dB");

    return text;
}

// An album gets the loudness lines only, with no channel table.
juce::String formatAlbumText (const MeterReport& album, int inputs, const ReportSettings& settings)
{
    return "album: " + juce::String (inputs) + " input" + (inputs == 1 ? "" : "s") + " metered as one programme, " + juce::String (album.seconds, 1) + " s\n"
        + loudnessLines (album, settings);
}

namespace
{
    constexpr int nameWidth = 36;

    // Nine columns leave at least one space before "no value", the eight characters of a missing
    // figure.
    juce::String cell (const juce::String& text) { return text.paddedLeft (' ', 9); }

    juce::String summaryName (const juce::String& source)
    {
        const auto shown = printableText (source);
        // Long names keep their end, where the file name stands. Above 34 characters, three dots
        // and the last 31 make 34, and the padding to 36 leaves two spaces before the figures.
        // Control characters are expanded first, so the length measured is the length shown.
        return (shown.length() > nameWidth - 2 ? "..." + shown.getLastCharacters (nameWidth - 5) : shown).paddedRight (' ', nameWidth);
    }

    /** A metered programme's figures in the summary's columns. */
    juce::String summaryFigures (const MeterReport& r, const ReportSettings& settings)
    {
        juce::String text;
        // The order must match the headings in formatSummary, which are written separately.
        text << cell (number (r.integrated, false)) << cell (number (r.loudnessRange(), false)) << cell (number (r.maximumMomentary, false))
             << cell (number (r.maximumShortTerm, false)) << cell (number (r.maximumTruePeak(), false)) << cell (number (r.peakToLoudnessRatio(), false));

        if (settings.target)
        {
            // The gain fills its column either way; the remark about the ceiling follows after the
            // last column, so it cannot shift the others.
            if (const auto reached = reachTarget (r.integrated, r.maximumTruePeak(), settings.target->lufs, settings.ceilingDbtp))
                text << cell (number (reached->gainDb, true))
                     << (reached->withinCeiling ? juce::String() : "  over the ceiling: at most " + number (reached->largestGainDb, true));
            else
                text << cell (number (std::nullopt, true));
        }

        if (r.truncation.isNotEmpty())
            text << "  truncated";

        if (r.damage.isNotEmpty())
            text << "  damaged";

        return text + "\n";
    }
}

juce::String formatSummary (const std::vector<MeterOutcome>& outcomes, const ReportSettings& settings, const std::optional<MeterReport>& album)
{
    juce::String text;
    text << juce::String ("file").paddedRight (' ', nameWidth) << cell ("I LUFS") << cell ("LRA LU") << cell ("max M") << cell ("max S") << cell ("TP dBTP")
         << cell ("PLR LU");

    if (settings.target)
        text << cell ("gain dB") << "  to " << juce::String (settings.target->lufs, 1) << " LUFS, ceiling " << number (settings.ceilingDbtp, false) << " dBTP";

    text << "\n";

    for (const auto& outcome : outcomes)
    {
        // An outcome without a report must hold at least one error, whose first reason takes the
        // place of the figures. Errors beside a report are not shown in this table.
        if (outcome.report)
            text << summaryName (outcome.report->source) << summaryFigures (*outcome.report, settings);
        else
            text << summaryName (outcome.errors.front().source) << "not metered: " << printableText (outcome.errors.front().reason) << "\n";
    }

    if (album)
        text << summaryName ("album") << summaryFigures (*album, settings);

    return text;
}

} // namespace velmora::cli
