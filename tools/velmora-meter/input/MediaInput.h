#pragma once

#include "SoundFileInput.h"

namespace velmora::cli
{

/** Opens an input with FFmpeg's libraries: the containers of delivery (MP4, M4A, MOV, Matroska,
    MXF, WavPack, CAF and the others of mediaFormatsText) and whatever codec they hold (AAC, ALAC,
    AC-3, PCM, ...). The `audioStream`th audio stream is read (from 1), with the channel layout it
    declares, trimmed as its format says (encoder delay and padding). Only the media containers are
    opened: a file that reads as anything else (an image, a playlist, text) is not audio, and no
    container may open another file or address. */
Opening openMediaInput (std::shared_ptr<ByteSource> source, const juce::String& name, int audioStream);

/** The containers FFmpeg's libraries are asked to read, in words. */
juce::String mediaFormatsText();

} // namespace velmora::cli
