// Any bytes as the state a host hands back, set on a prepared processor. What it then saves must be
// a plain state block that, loaded again, saves the same; and the instance goes on metering.
// Malformed inputs leave the instance as the input before left it, as they leave a host's.

#include "FuzzSupport.h"

#include "processor/VelmoraAudioProcessor.h"

#include <cstdint>

namespace
{
velmora::VelmoraAudioProcessor* processor = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    velmora::fuzz::startJuce();

    // One prepared instance for the whole run, as a host keeps one: every input is set on it.
    processor = new velmora::VelmoraAudioProcessor();
    processor->setRateAndBufferSizeDetails (48000.0, 64);
    processor->prepareToPlay (48000.0, 64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using velmora::fuzz::require;

    processor->setStateInformation (data, static_cast<int> (size));

    juce::MemoryBlock first, second;
    processor->getStateInformation (first);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (first.getData(), static_cast<int> (first.getSize()));
    require (xml != nullptr && xml->hasTagName ("STATE"), "the save is not a state block");

    processor->setStateInformation (first.getData(), static_cast<int> (first.getSize()));
    processor->getStateInformation (second);
    require (first == second, "a save loaded again saves differently");

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    buffer.setSample (0, 3, 0.5f);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
    require (buffer.getSample (0, 3) == 0.5f, "the audio was changed");
    return 0;
}
