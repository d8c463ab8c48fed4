#pragma once

#include "ByteSource.h"
#include "Opening.h"

#include <memory>

namespace velmora::cli
{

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
