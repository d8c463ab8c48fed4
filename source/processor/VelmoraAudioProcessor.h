#pragma once

#include "EmbeddedMeterState.h"
#include "meter/DisplayWake.h"
#include "meter/MeterEngine.h"
#include "meter/MeterSnapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace velmora
{

/** One instance of the plug-in: passes the audio through bit for bit, meters every block with the
    engine on the audio thread and publishes the readings in a lock-free snapshot for the displays.
    Mono -> mono and stereo -> stereo only. */
class VelmoraAudioProcessor : public juce::AudioProcessor
#if JUCE_MAJOR_VERSION < 8
    ,
                              // JUCE 7's VST3 wrapper finds the client extensions only by a cast of the
                              // processor: it is one, and hands every call on to the owned extensions.
                              public juce::VST3ClientExtensions
#endif
{
public:
    VelmoraAudioProcessor();
    ~VelmoraAudioProcessor() override;

    /** The processor this thread created last, if it still exists and nobody took it: how a format
        wrapper's entry point finds the processor the framework has just made inside it. */
    static VelmoraAudioProcessor* takeLastCreatedOnThisThread() noexcept;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

#if JUCE_MAJOR_VERSION >= 8
    juce::VST3ClientExtensions* getVST3ClientExtensions() override { return reaperExtension.get(); }
#else
    int32_t queryIEditController (const Steinberg::TUID iid, void** object) override { return reaperExtension->queryIEditController (iid, object); }
    int32_t queryIAudioProcessor (const Steinberg::TUID iid, void** object) override { return reaperExtension->queryIAudioProcessor (iid, object); }
    void setIComponentHandler (Steinberg::FUnknown* handler) override { reaperExtension->setIComponentHandler (handler); }
    void setIHostApplication (Steinberg::FUnknown* host) override { reaperExtension->setIHostApplication (host); }
    bool getPluginHasMainInput() const override { return reaperExtension->getPluginHasMainInput(); }
#endif

    /** What REAPER gets from the VST3 module: the embedded meter (other hosts never ask). */
    juce::VST3ClientExtensions& getReaperExtension() noexcept { return *reaperExtension; }

    /** Asks the audio thread to start the loudness measurement again. */
    void requestLoudnessReset() noexcept { resetRequested.exchange (true); }

    // What crosses between the audio thread and the displays: lock-free atomics only.

    /** Readings published by the audio thread. */
    MeterSnapshot snapshot;
    /** Input channel count clamped to 1..2, as the displays read it. */
    std::atomic<int> inputChannels { 2 };
    /** Set by a display to ask the audio thread for a loudness reset. */
    std::atomic<bool> resetRequested { false };
    /** A host that draws the meter itself, told from the audio thread when there is news. */
    DisplayWake displayWake;

    // Message-thread state.

    /** All host parameters; value-tree type "STATE". The audio thread never reads them. */
    juce::AudioProcessorValueTreeState parameters;
    /** Last editor size in pixels; 0 while none is known. */
    std::atomic<int> editorWidth { 0 };
    std::atomic<int> editorHeight { 0 };
    /** Display state of the host-embedded meter. */
    EmbeddedMeterState embeddedState;

private:
    std::unique_ptr<juce::VST3ClientExtensions> reaperExtension;
    MeterEngine engine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraAudioProcessor)
};

/** The plug-in window for a processor. The host's floor, which joins the processor to its window,
    provides it: the processor only asks. */
juce::AudioProcessorEditor* createVelmoraEditor (VelmoraAudioProcessor&);

/** What the VST3 wrapper asks of a processor beyond the processor itself. The host integration's
    code provides it. */
std::unique_ptr<juce::VST3ClientExtensions> createVst3Extensions (VelmoraAudioProcessor&);

} // namespace velmora
