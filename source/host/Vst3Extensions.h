#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velmora
{

/** What the VST3 wrapper asks of the plug-in beyond the processor. Newer framework versions also
    register a compatibility class listing older classes this one replaces: Velmora replaces none. */
class Vst3Extensions : public juce::VST3ClientExtensions
{
public:
   #if JUCE_MAJOR_VERSION >= 8
    std::vector<InterfaceId> getCompatibleClasses() const override { return {}; }
   #endif
};

} // namespace velmora
