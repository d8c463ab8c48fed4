#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace velmora::bundles
{

// Velmora's own state block travels inside each host's state: base64 text in the VST3 host's
// "IComponent" element (followed by the wrapper's private data), or in the LV2 preset's
// "StateString" literal. These reach in, so a test can read or change what the plug-in wrote.

/** The plug-in's XML inside a host state, or nothing when it cannot be found. */
std::unique_ptr<juce::XmlElement> readPluginXml (const juce::MemoryBlock& hostState);

/** The host state with the plug-in's XML replaced; empty when it cannot be found. */
std::optional<juce::MemoryBlock> writePluginXml (const juce::MemoryBlock& hostState, const juce::XmlElement& xml);

} // namespace velmora::bundles
