#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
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

/** Sets a parameter, found by its name, to a normalised value, as a host's automation does. */
void setParameterByName (juce::AudioPluginInstance& instance, const juce::String& name, float normalised);

/** The reference tone, -18 dBFS at 1 kHz on both channels at 48 kHz, played through an instance in
    blocks of 480 with the message loop running between them; each call goes on where the last
    stopped. */
class ReferenceTone
{
public:
    void play (juce::AudioPluginInstance& instance, int blocks, int millisecondsBetweenBlocks);

private:
    juce::AudioBuffer<float> buffer { 2, 480 };
    juce::MidiBuffer midi;
    std::int64_t played = 0;
};

/** Runs the message loop for a while, so windows and asynchronous updates can happen. */
void pumpMessages (int milliseconds);

/** Runs the message loop for a while and then until every message posted so far has been
    handled. The framework's host-side LV2 window posts a message holding a plain pointer to
    itself whenever the X server reports the plug-in's window configured, and the host crashes if
    the window is closed before it is handled (a fault of that host window, never of the
    plug-in): hidden and settled with this first, it closes safely (no crash in 90 runs two at a
    time beside a busy core, where 12 in 30 crashed before). */
void settleMessages (int milliseconds);

} // namespace velmora::bundles
