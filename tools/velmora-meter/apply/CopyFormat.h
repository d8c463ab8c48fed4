#pragma once

#include "input/AudioInput.h"
#include "input/InputList.h"

namespace velmora::cli
{

/** How a copy of an input is coded. */
struct CopyFormat
{
    int format = 0; // libsndfile's SF_FORMAT_ values
    juce::String extension; // with its dot
    juce::String note; // why it is not the input's format, when it is not
    int integerBits = 0; // what it rounds to (with dither); 0 for floating point or a lossy codec
    bool taggedByTagLib = false; // FLAC, Ogg Vorbis and Opus hold the input's tags as Vorbis comments
};

/** The input's own format, rate, channels and bit depth where libsndfile writes that format (WAV,
    RF64, W64, AIFF, FLAC, Ogg Vorbis, Opus); else FLAC at the input's bit depth (16 or 24), or a
    24-bit WAV for more channels than FLAC holds. */
CopyFormat copyFormatFor (const AudioInput& input, const juce::File& source);

/** Where the copy of an input goes: beside it, its name with "-normalised" added, or into the
    output folder under the path it has within the folder given (its file name for a file named). */
juce::File copyDestinationFor (const InputItem& item, const CopyFormat& format, const juce::File& outputFolder);

} // namespace velmora::cli
