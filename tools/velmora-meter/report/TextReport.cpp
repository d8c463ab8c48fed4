#include "ReportFormats.h"

namespace velmora::cli
{

namespace
{
    constexpr int labelWidth = 34;

    /** A figure to a tenth; "no value" where there is none. */
    juce::String number (const std::optional<double>& value, bool withSign)
    {
        if (! value.has_value())
            return "no value";

        const double rounded = std::round (*value * 10.0) / 10.0;
        const auto text = juce::String (rounded == 0.0 ? 0.0 : rounded, 1);
        return withSign && rounded >= 0.0 ? "+" + text : text;
    }

    juce::String signedDecibels (double value) { return number (value, true) + " dB"; }

    juce::String line (const juce::String& label, const juce::String& value) { return "  " + label.paddedRight (' ', labelWidth) + value + "\n"; }

    template <typename Channel>
    juce::String header (const std::vector<Channel>& channels)
    {
        auto text = juce::String::repeatedString (" ", labelWidth + 2);

        for (const auto& c : channels)
            text << c.name.paddedLeft (' ', 8);

        return text + "\n";
    }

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
        for (const auto& c : report.channelPeaks)
            names.add (c.name);

        return juce::String (report.channels) + " channels (" + names.joinIntoString (" ") + ")";
    }

    juce::String targetLabel (const Target& target)
    {
        return "Target " + juce::String (target.lufs, 1) + " LUFS" + (target.name.isNotEmpty() ? " (" + target.name + ")" : juce::String());
    }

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

juce::String formatText (const MeterReport& report, const ReportSettings& settings)
{
    const auto range = report.loudnessRange();
    const auto& calibration = settings.calibration;

    juce::String text;
    text << report.source << "\n"
         << "  " << juce::String (report.sampleRate, 0) << " Hz, " << channelsText (report) << ", " << juce::String (report.seconds, 1) << " s\n"
         << (report.truncation.isNotEmpty() ? "  truncated: " + report.truncation + "\n" : juce::String())
         << line ("Integrated loudness", loudnessText (report.integrated))
         << line ("Loudness range",
                  range ? number (range, false) + " LU (" + number (report.rangeLow, false) + " to " + number (report.rangeHigh, false) + " LUFS)"
                        : juce::String ("no value (shorter than 3 s, or silent)"))
         << line ("Maximum momentary loudness", loudnessText (report.maximumMomentary))
         << line ("Maximum short-term loudness", loudnessText (report.maximumShortTerm))
         << line ("Maximum true peak", report.maximumTruePeak() ? number (report.maximumTruePeak(), false) + " dBTP" : juce::String ("no value (silent)"))
         << line ("Peak-to-loudness ratio", report.peakToLoudnessRatio() ? number (report.peakToLoudnessRatio(), false) + " LU" : juce::String ("no value"));

    if (settings.target.has_value())
        text << line (targetLabel (*settings.target), targetText (report, settings));

    const auto& needles = report.channelReports;

    if (report.channels > 2)
        text << header (report.channelPeaks) << row ("Maximum true peak", report.channelPeaks, &ChannelPeak::truePeakDbtp, false, "dBTP");

    text << header (needles);

    if (report.channels <= 2)
        text << row ("Maximum true peak", needles, &ChannelReport::truePeakDbtp, false, "dBTP");

    text << row ("Maximum VU (0 VU = " + juce::String (calibration.vuReferenceDbfs, 0) + " dBFS)", needles, &ChannelReport::vu, true, "VU")
         << row ("Maximum PPM EBU/BBC (re " + juce::String (calibration.ppmAlignmentDbfs, 0) + " dBFS)", needles, &ChannelReport::ppmEbuBbc, true, "dB")
         << row ("Maximum PPM DIN scale", needles, &ChannelReport::ppmDin, true, "dB");

    return text;
}

juce::String formatSummary (const std::vector<MeterOutcome>& outcomes, const ReportSettings& settings)
{
    constexpr int nameWidth = 36;
    const bool withTarget = settings.target.has_value();
    const auto cell = [] (const juce::String& text, int width) { return text.paddedLeft (' ', width); };

    juce::String text;
    text << juce::String ("file").paddedRight (' ', nameWidth) << cell ("I LUFS", 9) << cell ("LRA LU", 9) << cell ("max M", 9) << cell ("max S", 9)
         << cell ("TP dBTP", 9) << cell ("PLR LU", 9);

    if (withTarget)
        text << cell ("gain dB", 9) << "  to " << juce::String (settings.target->lufs, 1) << " LUFS, ceiling " << number (settings.ceilingDbtp, false)
             << " dBTP";

    text << "\n";

    for (const auto& outcome : outcomes)
    {
        const auto& source = outcome.report ? outcome.report->source : outcome.errors.front().source;
        auto name = source.length() > nameWidth - 2 ? "..." + source.getLastCharacters (nameWidth - 5) : source;
        text << name.paddedRight (' ', nameWidth);

        if (! outcome.report)
        {
            text << "not metered: " << outcome.errors.front().reason << "\n";
            continue;
        }

        const auto& r = *outcome.report;
        text << cell (number (r.integrated, false), 9) << cell (number (r.loudnessRange(), false), 9) << cell (number (r.maximumMomentary, false), 9)
             << cell (number (r.maximumShortTerm, false), 9) << cell (number (r.maximumTruePeak(), false), 9)
             << cell (number (r.peakToLoudnessRatio(), false), 9);

        if (withTarget)
        {
            if (const auto reached = reachTarget (r.integrated, r.maximumTruePeak(), settings.target->lufs, settings.ceilingDbtp))
                text << cell (number (reached->gainDb, true), 9)
                     << (reached->withinCeiling ? juce::String() : "  over the ceiling: at most " + number (reached->largestGainDb, true));
            else
                text << cell (number (std::nullopt, true), 9);
        }

        if (r.truncation.isNotEmpty())
            text << "  truncated";

        text << "\n";
    }

    return text;
}

} // namespace velmora::cli
