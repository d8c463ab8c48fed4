#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velmora
{

/** The instance state a host keeps in its project: the framework's binary XML block (magic "VC2!",
    length, UTF-8 XML, a zero byte) with root "STATE", the editor size in "uiW" and "uiH" when both
    are known, and one "PARAM" child per parameter. */
namespace PluginState
{
    /** The editor's size the instance keeps, in pixels; 0 while unknown. */
    struct EditorSize
    {
        std::atomic<int>& width;
        std::atomic<int>& height;
    };

    /** Writes the block into `destination`, replacing what it held. */
    void save (juce::AudioProcessorValueTreeState& parameters, EditorSize size, juce::MemoryBlock& destination);

    /** Applies a block. A malformed one (too short, another magic, a length of 0 or less, text that
        is not valid UTF-8 or holds a processing instruction inside an element, not XML, another
        root) changes nothing; an editor size outside 1..20000 is ignored; a parameter
        whose saved value is not a finite number gets its default. Also reads the older "uiScale". */
    void load (juce::AudioProcessorValueTreeState& parameters, EditorSize size, const void* data, int sizeInBytes);

    /** The largest editor width or height a state may restore, in pixels. */
    inline constexpr int largestEditorSide = 20000;
}

} // namespace velmora
