#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace velmora::cli
{

/** Calibration of the readings, in dBFS of a sine's peak. */
struct Calibration
{
    double vuReferenceDbfs = -18.0;    // reads 0 VU
    double ppmAlignmentDbfs = -18.0;   // reads TEST (EBU), 4 (BBC), -9 (DIN)
};

/** Maxima of one display channel over a whole programme, as the meter's scales read them. */
struct ChannelReport
{
    juce::String name;                    // "left", "right", "mid" or "mono"
    std::optional<double> truePeakDbtp;   // empty: silence
    std::optional<double> vu;             // VU relative to 0 VU
    std::optional<double> ppmEbuBbc;      // dB relative to the alignment level
    std::optional<double> ppmDin;         // DIN scale: -9 at the alignment level
};

/** Everything measured for one input. */
struct MeterReport
{
    juce::String source;
    double sampleRate = 0.0;
    int channels = 0;
    double seconds = 0.0;
    std::optional<double> integrated;        // LUFS
    std::optional<double> maximumMomentary;  // LUFS, 400 ms window sliding by one sample
    std::optional<double> maximumShortTerm;  // LUFS, 3 s window sliding by one sample
    std::vector<ChannelReport> channelReports;
};

/** An input that could not be metered, with the reason in words. */
struct MeterError
{
    juce::String source;
    juce::String reason;
};

/** Plain-text report for a terminal. */
juce::String formatText (const MeterReport& report, const Calibration& calibration);

/** One JSON document with every report and error of a run. */
juce::String formatJson (const std::vector<MeterReport>& reports, const std::vector<MeterError>& errors, const Calibration& calibration);

} // namespace velmora::cli
