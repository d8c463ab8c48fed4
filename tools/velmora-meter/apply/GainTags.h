#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <variant>

namespace velmora::cli
{

/** What a file's gain tags say: its own loudness and true peak, and its album's. */
struct GainTagValues
{
    double trackLufs = 0.0;
    double trackPeakDbtp = 0.0;
    std::optional<double> albumLufs, albumPeakDbtp;
};

/** Writes gain tags into a file in place, with TagLib, its audio untouched and its other tags kept:
    ReplayGain 2.0 (gain to -18 LUFS in dB, peak as a linear ratio; track, and album when given) into
    FLAC and Ogg Vorbis comments and MP3's ID3v2 tag; R128 gains into Opus comments (Q7.8 dB to -23
    LUFS, on top of the output gain of the stream's header, which the loudness read already carries),
    with its ReplayGain tags, which Opus players ignore, taken out. Returns the tags written as
    "KEY=value", or why none were. `soundFileFormat` is the file's libsndfile format. */
std::variant<juce::StringArray, juce::String> writeGainTags (const juce::File& file, int soundFileFormat, const GainTagValues& values);

} // namespace velmora::cli
