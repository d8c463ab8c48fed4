#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>

namespace velmora
{

/** What the VST3 wrapper asks of the plug-in beyond the processor. Newer framework versions also
    register a compatibility class listing older classes this one replaces: Velmora replaces none. */
class Vst3Extensions : public juce::VST3ClientExtensions
{
public:
#if JUCE_MAJOR_VERSION >= 8
    // The list's element type differs between framework versions; the list is empty in all of them.
    auto getCompatibleClasses() const -> decltype (std::declval<const juce::VST3ClientExtensions&>().getCompatibleClasses()) override { return {}; }
#endif
};

} // namespace velmora
