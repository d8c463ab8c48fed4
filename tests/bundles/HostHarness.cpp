/*
 * Loads a built plug-in bundle through JUCE's hosting classes and drives it as a host would.
 * openFormat pairs a format object with the identifier it scans, instantiate scans again and
 * creates the plug-in, and the remaining functions set parameters, feed audio and run the message
 * loop. All of it belongs on the message thread, since the loop is run from inside these calls.
 */
#include "HostHarness.h"

#include "support/BundleLocation.h"

#include <cmath>

#include <gtest/gtest.h>

namespace velmora::bundles
{

juce::OwnedArray<juce::PluginDescription> HostedFormat::scan()
{
    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, identifier);
    return found;
}

// Exactly one plug-in must be found; none or several is a failure. ADD_FAILURE does not stop the
// test, so the caller still has to check for null.
std::unique_ptr<juce::AudioPluginInstance> HostedFormat::instantiate (double sampleRate, int blockSize)
{
    auto found = scan();

    if (found.size() != 1)
    {
        ADD_FAILURE() << name << ": the scan of " << identifier << " found " << found.size() << " plug-ins";
        return nullptr;
    }

    juce::String error;
    auto instance = format->createInstanceFromDescription (*found[0], sampleRate, blockSize, error);

    if (instance == nullptr)
        ADD_FAILURE() << name << ": " << error;

    return instance;
}

HostedFormat openFormat (const juce::String& name)
{
    HostedFormat hosted;
    hosted.name = name;

    if (name == "VST3")
    {
        hosted.format = std::make_unique<juce::VST3PluginFormat>();
        // The binary sits in Velmora.vst3/Contents/<architecture>/. The framework's hosting scans the
        // bundle folder on Linux, and the module file inside it on Windows.
#if JUCE_WINDOWS
        hosted.identifier = juce::File (velmora::test::vst3BinaryFolder (VELMORA_VST3_BINARY_DIR)).getChildFile ("Velmora.vst3").getFullPathName();
#else
        hosted.identifier = juce::File (velmora::test::vst3BinaryFolder (VELMORA_VST3_BINARY_DIR)).getParentDirectory().getParentDirectory().getFullPathName();
#endif
    }
#if JUCE_PLUGINHOST_LV2
    else
    {
        // LV2 hosts find plug-ins by URI once the folder holding the bundle has been searched.
        auto lv2 = std::make_unique<juce::LV2PluginFormat>();
        const auto uris = lv2->searchPathsForPlugins (
            juce::FileSearchPath (juce::File (velmora::test::lv2BundleFolder (VELMORA_LV2_BUNDLE)).getParentDirectory().getFullPathName()), false, false);
        hosted.identifier = "https://torresonante.com/plugins/velmora";
        EXPECT_TRUE (uris.contains (hosted.identifier)) << uris.joinIntoString (", ");
        // The object that searched the folder is the one kept, as scan will ask it for the URI.
        hosted.format = std::move (lv2);
    }
#endif

    return hosted;
}

void pumpMessages (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

void setParameterByName (juce::AudioPluginInstance& instance, const juce::String& name, float normalised)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (30) == name)
            parameter->setValueNotifyingHost (normalised);
}

void ReferenceTone::play (juce::AudioPluginInstance& instance, int blocks, int millisecondsBetweenBlocks)
{
    // The amplitude is about 0.126, and one period takes 48 samples. The step assumes 48 kHz, so
    // the instance must be prepared at that rate.
    const double amplitude = std::pow (10.0, -18.0 / 20.0), step = 2.0 * juce::MathConstants<double>::pi * 1000.0 / 48000.0;

    // The count advances only after a block is done, so played + n is the sample's place in the
    // whole tone and the phase runs on across blocks and calls.
    for (int block = 0; block < blocks; ++block, played += buffer.getNumSamples())
    {
        // processBlock writes its output into the same buffer, so the tone is filled in afresh for
        // each block.
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, n, static_cast<float> (amplitude * std::sin (step * static_cast<double> (played + n))));

        instance.processBlock (buffer, midi);
        pumpMessages (millisecondsBetweenBlocks);
    }
}

void settleMessages (int milliseconds)
{
    pumpMessages (milliseconds);

    // Then until a message posted now has been handled, and everything posted before it.
    bool handled = false;
    // Posted messages are handled in order, so once this one has run, the earlier ones have too.
    // It holds a reference to a local, which stays valid because the loop below does not end
    // before it has run.
    juce::MessageManager::callAsync ([&handled] { handled = true; });

    while (! handled)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

} // namespace velmora::bundles
