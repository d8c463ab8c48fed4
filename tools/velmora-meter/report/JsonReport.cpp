#include "ReportFormats.h"

namespace velmora::cli
{

namespace
{
    juce::var jsonNumber (const std::optional<double>& value)
    {
        if (! value.has_value() || ! std::isfinite (*value))
            return {};

        const double rounded = std::round (*value * 1000.0) / 1000.0;
        return rounded == 0.0 ? 0.0 : rounded;
    }

    juce::var targetJson (const MeterReport& report, const ReportSettings& settings)
    {
        if (! settings.target.has_value())
            return {};

        const auto outcome = reachTarget (report.integrated, report.maximumTruePeak(), settings.target->lufs, settings.ceilingDbtp);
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

        if (report.truncation.isNotEmpty())
            file->setProperty ("truncated", report.truncation);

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
}

juce::String formatJson (const std::vector<MeterOutcome>& outcomes, const ReportSettings& settings)
{
    juce::Array<juce::var> files, errors;

    for (const auto& outcome : outcomes)
    {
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

    return juce::JSON::toString (juce::var (root), false, 3) + "\n";
}

juce::String formatJsonLine (const MeterOutcome& outcome, const ReportSettings& settings)
{
    juce::String lines;

    if (outcome.report)
        lines << juce::JSON::toString (reportJson (*outcome.report, settings), true, 3) << "\n";

    for (const auto& e : outcome.errors)
        lines << juce::JSON::toString (errorJson (e), true, 3) << "\n";

    return lines;
}

} // namespace velmora::cli
