#include "MeterReport.h"

namespace velmora::cli
{

namespace
{
    juce::String number (const std::optional<double>& value, bool withSign)
    {
        if (! value.has_value())
            return "-inf";

        const double rounded = std::round (*value * 10.0) / 10.0;
        const auto text = juce::String (rounded == 0.0 ? 0.0 : rounded, 1);
        return withSign && rounded >= 0.0 ? "+" + text : text;
    }

    juce::String row (const juce::String& label, const std::vector<ChannelReport>& channels,
                      std::optional<double> ChannelReport::*field, bool withSign, const juce::String& unit)
    {
        auto line = "  " + label.paddedRight (' ', 34);

        for (const auto& c : channels)
            line << number (c.*field, withSign).paddedLeft (' ', 8);

        return line + "  " + unit + "\n";
    }

    juce::String loudnessText (const std::optional<double>& value)
    {
        return value.has_value() ? juce::String (*value, 1) + " LUFS" : juce::String ("no value (too short or silent)");
    }

    juce::var jsonNumber (const std::optional<double>& value)
    {
        if (! value.has_value() || ! std::isfinite (*value))
            return {};

        return std::round (*value * 1000.0) / 1000.0;
    }
}

juce::String formatText (const MeterReport& report, const Calibration& calibration)
{
    juce::String text;
    text << report.source << "\n"
         << "  " << juce::String (report.sampleRate, 0) << " Hz, " << (report.channels == 1 ? "mono" : "stereo")
         << ", " << juce::String (report.seconds, 1) << " s\n"
         << "  Integrated loudness               " << loudnessText (report.integrated) << "\n"
         << "  Maximum momentary loudness        " << loudnessText (report.maximumMomentary) << "\n"
         << "  Maximum short-term loudness       " << loudnessText (report.maximumShortTerm) << "\n";

    auto header = juce::String ("  ").paddedRight (' ', 36);
    for (const auto& c : report.channelReports)
        header << c.name.paddedLeft (' ', 8);
    text << header << "\n";

    const auto& channels = report.channelReports;
    text << row ("Maximum true peak", channels, &ChannelReport::truePeakDbtp, false, "dBTP")
         << row ("Maximum VU (0 VU = " + juce::String (calibration.vuReferenceDbfs, 0) + " dBFS)", channels, &ChannelReport::vu, true, "VU")
         << row ("Maximum PPM EBU/BBC (re " + juce::String (calibration.ppmAlignmentDbfs, 0) + " dBFS)", channels, &ChannelReport::ppmEbuBbc, true, "dB")
         << row ("Maximum PPM DIN scale", channels, &ChannelReport::ppmDin, true, "dB");

    return text;
}

juce::String formatJson (const std::vector<MeterReport>& reports, const std::vector<MeterError>& errors, const Calibration& calibration)
{
    juce::Array<juce::var> files;

    for (const auto& report : reports)
    {
        auto* file = new juce::DynamicObject();
        file->setProperty ("file", report.source);
        file->setProperty ("sampleRate", report.sampleRate);
        file->setProperty ("channels", report.channels);
        file->setProperty ("seconds", std::round (report.seconds * 1000.0) / 1000.0);

        auto* loudness = new juce::DynamicObject();
        loudness->setProperty ("integratedLufs", jsonNumber (report.integrated));
        loudness->setProperty ("maximumMomentaryLufs", jsonNumber (report.maximumMomentary));
        loudness->setProperty ("maximumShortTermLufs", jsonNumber (report.maximumShortTerm));
        file->setProperty ("loudness", juce::var (loudness));

        juce::Array<juce::var> channelList;

        for (const auto& c : report.channelReports)
        {
            auto* channel = new juce::DynamicObject();
            channel->setProperty ("channel", c.name);
            channel->setProperty ("maximumTruePeakDbtp", jsonNumber (c.truePeakDbtp));
            channel->setProperty ("maximumVu", jsonNumber (c.vu));
            channel->setProperty ("maximumPpmEbuBbcDb", jsonNumber (c.ppmEbuBbc));
            channel->setProperty ("maximumPpmDin", jsonNumber (c.ppmDin));
            channelList.add (juce::var (channel));
        }

        file->setProperty ("channelReadings", channelList);
        files.add (juce::var (file));
    }

    juce::Array<juce::var> errorList;

    for (const auto& e : errors)
    {
        auto* error = new juce::DynamicObject();
        error->setProperty ("file", e.source);
        error->setProperty ("error", e.reason);
        errorList.add (juce::var (error));
    }

    auto* root = new juce::DynamicObject();
    root->setProperty ("vuReferenceDbfs", calibration.vuReferenceDbfs);
    root->setProperty ("ppmAlignmentDbfs", calibration.ppmAlignmentDbfs);
    root->setProperty ("files", files);
    root->setProperty ("errors", errorList);

    return juce::JSON::toString (juce::var (root), false, 3) + "\n";
}

} // namespace velmora::cli
