#pragma once

#include "input/AudioInput.h"

#include "meter/MeterEngine.h"
#include "meter/ProgrammeLoudness.h"
#include "meter/TruePeakDetector.h"

#include <vector>

namespace velmora::cli
{

/** The loudness a trace row reads: the plug-in's meter for one or two channels, the programme's own
    for more. LUFS, -100 for no value. */
struct LoudnessNow
{
    double momentary = LoudnessMeter::noValue, shortTerm = LoudnessMeter::noValue, integrated = LoudnessMeter::noValue;
};

/** The meters one input runs through, piece by piece: the plug-in's engine on the first two
    channels (needles, true peak, and the K-weighting of one or two front channels, which the
    programme loudness then takes as it is), the programme loudness of every channel, and a
    true-peak detector of its own for each channel past the second. */
class ProgrammeMeters
{
public:
    ProgrammeMeters (const ChannelLayout& layout, double sampleRate, bool keepHistory, int longestPiece);

    /** Meters one piece of every channel (one pointer per channel); piecePeaks() then holds each
        channel's highest true peak in it, linear. */
    void process (const float* const* piece, int length);
    const std::vector<double>& piecePeaks() const noexcept { return peaks; }

    /** Publishes the piece's results into the snapshot (what a picture of the meter shows) and
        starts the engine's block maxima afresh. */
    void publish (MeterSnapshot& snapshot) noexcept { engine.publish (snapshot); }

    LoudnessNow loudnessNow() const noexcept;

    const MeterEngine& getEngine() const noexcept { return engine; }
    const ProgrammeLoudness& getLoudness() const noexcept { return loudness; }

    /** Needle channels: left, right and mid, or one for a mono input. */
    int getNeedleChannels() const noexcept { return stereo ? MeterSnapshot::channelCount : 1; }

private:
    MeterEngine engine;
    ProgrammeLoudness loudness;
    bool stereo, engineWeighs;
    int channels;
    std::vector<double> weighted; // each sample's K-weighted energy, when the engine weighs for both
    std::vector<TruePeakDetector> extraDetectors; // channels past the second
    std::vector<float> cleaned;
    std::vector<double> peaks;
};

} // namespace velmora::cli
