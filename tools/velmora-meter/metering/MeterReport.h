#pragma once

#include "meter/Calibration.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace velmora::cli
{

/** Maxima of one needle channel over a whole programme, as the meter's scales read them. */
struct ChannelReport
{
    juce::String name; // "left", "right", "mid" or "mono"
    std::optional<double> truePeakDbtp; // empty: silence
    std::optional<double> vu; // VU relative to 0 VU
    std::optional<double> ppmEbuBbc; // dB relative to the alignment level
    std::optional<double> ppmDin; // DIN scale: -9 at the alignment level
};

/** The maximum true peak of one of the file's channels. */
struct ChannelPeak
{
    juce::String name;
    std::optional<double> truePeakDbtp;
};

/** Everything measured for one input. */
struct MeterReport
{
    juce::String source;
    double sampleRate = 0.0;
    int channels = 0;
    double seconds = 0.0;
    juce::String truncation; // how it falls short of the length it declares, if it does
    juce::String damage; // where and why decoding stopped inside it, if it did: the readings are of what came before
    std::optional<double> integrated; // LUFS, from the gating blocks' powers
    std::optional<double> rangeLow; // LUFS: short-term loudness at the 10th percentile
    std::optional<double> rangeHigh; // LUFS: at the 95th percentile
    std::optional<double> maximumMomentary; // LUFS, 400 ms window sliding by one sample
    std::optional<double> maximumShortTerm; // LUFS, 3 s window sliding by one sample
    std::vector<ChannelPeak> channelPeaks; // every channel of the file
    std::vector<ChannelReport> channelReports; // the needles: the first two channels and mid

    // A report read back from the JSON of a run keeps the figures it states that are worked out
    // from others, which its rounded figures would give a thousandth apart.
    std::optional<double> statedRange, statedPeakToLoudness;

    /** Loudness range in LU, when there is one. */
    std::optional<double> loudnessRange() const;

    /** The highest true peak of all channels, in dBTP. */
    std::optional<double> maximumTruePeak() const;

    /** Maximum true peak minus integrated loudness, in LU. */
    std::optional<double> peakToLoudnessRatio() const;
};

} // namespace velmora::cli
