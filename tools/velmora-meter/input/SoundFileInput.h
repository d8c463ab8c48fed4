#pragma once

#include "AudioInput.h"
#include "ByteSource.h"

#include <memory>
#include <variant>

namespace velmora::cli
{

/** What opening an input with one of the readers gives: the input, or why it cannot be metered.
    `recognised` tells a reader that knows the format (and found it damaged or not decodable) from
    one that does not know it at all; `containerRead` that the reader read the container through
    and found its problem in what it holds (no audio, a codec it cannot decode). */
struct Opening
{
    std::unique_ptr<AudioInput> input;
    juce::String problem;
    bool recognised = true;
    bool containerRead = false;
};

/** Opens a regular file with libsndfile (WAV, RF64, W64, AIFF, FLAC, Ogg Vorbis, Opus, MP3 and the
    formats around them). A WAV, RF64, W64 or AIFF file that holds fewer samples than its header
    declares is read to its end and told as truncated. */
Opening openSoundFile (const juce::File& file);

/** Opens a stream with libsndfile, reading it once from start to end. A stream's header may not
    know its length (its writer cannot come back to it), so the length is not held against it. */
Opening openSoundStream (std::shared_ptr<ByteSource> source);

/** The formats libsndfile reads, in words. */
juce::String soundFileFormatsText();

} // namespace velmora::cli
