#pragma once

#include "CopyFormat.h"

#include <sndfile.h>

namespace velmora::cli
{

/** What a copy says of itself before its samples: the channels' positions, the input's text
    fields and broadcast information (where libsndfile reads the input), and, for a lossy codec, a
    coding quality that leaves the programme as it was. */
void describeCopy (SNDFILE* copy, const AudioInput& input, const juce::File& source, const CopyFormat& format);

/** After its samples: the input's tags (any format TagLib reads; else the container's tags its
    reader found) and its pictures (cover art of FLAC, MP3 and Ogg) into a FLAC, Ogg Vorbis or Opus
    copy, less the gain tags, which the new gain makes wrong. */
void copyTags (const juce::File& source, const AudioInput::Tags& containerTags, const juce::String& copyPath, int copyFormat);

/** Whether a file is a copy velmora-meter wrote (its software field says so), which a later run
    may replace with a new copy of the same input and leaves out of the folders it meters with
    --apply. */
bool isCopyOfOurs (const juce::File& file);

/** Whether a tag is a loudness gain (ReplayGain or R128), which a change of gain makes wrong. */
bool isGainTag (const juce::String& key);

} // namespace velmora::cli
