#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace velmora::bundles
{

/** One of the built plug-in bundles and the framework's hosting for its format, as a DAW has them. */
struct HostedFormat
{
    juce::String name; // "VST3" or "LV2"
    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::String identifier; // what the format scans: a bundle path or a URI

    /** Scans the bundle the way a host does. */
    juce::OwnedArray<juce::PluginDescription> scan();

    /** A new instance, created and prepared like a host does it; fails the test on error. */
    std::unique_ptr<juce::AudioPluginInstance> instantiate (double sampleRate = 48000.0, int blockSize = 512);
};

/** The freshly built VST3 or LV2 bundle, loaded through JUCE's own hosting. */
HostedFormat openFormat (const juce::String& name);

/** Runs the message loop for a while, so windows and asynchronous updates can happen. */
void pumpMessages (int milliseconds);

} // namespace velmora::bundles
