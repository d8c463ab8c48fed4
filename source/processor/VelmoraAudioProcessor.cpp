/*
 * Runs one plug-in instance: the audio samples go through unchanged while each block with at least
 * one channel is measured on the audio thread. The readings travel from the engine to the
 * snapshot, and then the display wake-up is told. Other threads ask for a loudness reset through
 * an atomic flag that the next measured block takes. Parameters and editor size are saved and
 * restored through PluginState.
 */
#include "VelmoraAudioProcessor.h"
#include "Parameters.h"
#include "PluginState.h"

#include <utility>

namespace velmora
{

namespace
{
    // One pointer per thread, so instances being created on different threads cannot be mistaken
    // for each other.
    thread_local VelmoraAudioProcessor* lastCreated = nullptr;
}

VelmoraAudioProcessor* VelmoraAudioProcessor::takeLastCreatedOnThisThread() noexcept { return std::exchange (lastCreated, nullptr); }

VelmoraAudioProcessor::VelmoraAudioProcessor()
    : juce::AudioProcessor (
        BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true).withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "STATE", createParameterLayout()), reaperExtension (createVst3Extensions (*this))
{
    lastCreated = this;
}

VelmoraAudioProcessor::~VelmoraAudioProcessor()
{
    if (lastCreated == this)
        lastCreated = nullptr;
}

const juce::String VelmoraAudioProcessor::getName() const { return "Velmora"; }

void VelmoraAudioProcessor::prepareToPlay (double sampleRate, int)
{
    engine.prepare (sampleRate);
    // Clamped because the displays expect 1 or 2: a layout with 0 inputs still reads as 1.
    inputChannels.exchange (juce::jlimit (1, 2, getTotalNumInputChannels()));
    snapshot.clear();
    resetRequested.exchange (false);
    displayWake.prepare (sampleRate);
}

void VelmoraAudioProcessor::releaseResources() {}

void VelmoraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int samples = buffer.getNumSamples();

    // Outputs with no matching input may hold leftovers, so they are silenced: 1 input and 2
    // outputs clears channel 1. With equal counts the loop does nothing.
    if (! buffer.hasBeenCleared())
        for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
            if (channel < buffer.getNumChannels())
                buffer.clear (channel, 0, samples);

    const int channels = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());

    // Channel 0 must exist below. A pending reset stays pending, as the flag has not been taken
    // yet.
    if (channels < 1)
        return;

    // Reading and clearing in one step loses no request: one that arrives later waits for the next
    // block. Resetting before process() puts this block in the new measurement.
    if (resetRequested.exchange (false))
        engine.resetLoudness();

    engine.process (buffer.getReadPointer (0), channels >= 2 ? buffer.getReadPointer (1) : nullptr, samples);
    engine.publish (snapshot);
    // Comes after publish(), so whoever is woken finds this block's readings.
    displayWake.afterBlock (snapshot, samples);
}

double VelmoraAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool VelmoraAudioProcessor::acceptsMidi() const { return false; }
bool VelmoraAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* VelmoraAudioProcessor::createEditor() { return createVelmoraEditor (*this); }

bool VelmoraAudioProcessor::hasEditor() const { return true; }

int VelmoraAudioProcessor::getNumPrograms() { return 1; }
int VelmoraAudioProcessor::getCurrentProgram() { return 0; }
void VelmoraAudioProcessor::setCurrentProgram (int) {}
const juce::String VelmoraAudioProcessor::getProgramName (int) { return {}; }
void VelmoraAudioProcessor::changeProgramName (int, const juce::String&) {}

void VelmoraAudioProcessor::getStateInformation (juce::MemoryBlock& destination) { PluginState::save (parameters, { editorWidth, editorHeight }, destination); }

void VelmoraAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    PluginState::load (parameters, { editorWidth, editorHeight }, data, sizeInBytes);
}

bool VelmoraAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& output = layouts.getMainOutputChannelSet();

    // Requiring equal sets rules out mono to stereo; a disabled bus fails too, being neither mono
    // nor stereo.
    return layouts.getMainInputChannelSet() == output && (output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo());
}

} // namespace velmora

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new velmora::VelmoraAudioProcessor(); }
