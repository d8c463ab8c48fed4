#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velmora
{

class VelmoraAudioProcessor;

/** The instance state a host keeps in its project: the framework's binary XML block (magic "VC2!",
    length, UTF-8 XML, a zero byte) with root "STATE", the editor size in "uiW" and "uiH" when both
    are known, and one "PARAM" child per parameter. */
namespace PluginState
{
    /** Writes the block into `destination`, replacing what it held. */
    void save (VelmoraAudioProcessor& processor, juce::MemoryBlock& destination);

    /** Applies a block. A malformed one (too short, another magic, a length of 0 or less, text that
        is not valid UTF-8 or holds a processing instruction inside an element, not XML, another
        root) changes nothing; an editor size outside 1..20000 is ignored; a parameter
        whose saved value is not a finite number gets its default. Also reads the older "uiScale". */
    void load (VelmoraAudioProcessor& processor, const void* data, int sizeInBytes);

    /** The largest editor width or height a state may restore, in pixels. */
    inline constexpr int largestEditorSide = 20000;
}

} // namespace velmora
