// What the AAX module registers, asked of the real processor the way the AAX wrapper asks it.

#include "processor/VelmoraAudioProcessor.h"

#include <gtest/gtest.h>

#include <map>

using namespace velmora;

namespace
{
using Set = juce::AudioChannelSet;

juce::String codeText (juce::int32 code)
{
    juce::String text;

    for (int shift = 24; shift >= 0; shift -= 8)
        text += static_cast<char> ((static_cast<juce::uint32> (code) >> shift) & 0xff);

    return text;
}

/** The wrapper's question for one main-bus layout: the framework's default rule, unchanged. */
juce::int32 pluginIdFor (VelmoraAudioProcessor& processor, const Set& input, const Set& output, bool audioSuite)
{
#if JUCE_MAJOR_VERSION >= 8
    return processor.getAAXClientExtensions().getPluginIDForMainBusConfig (input, output, audioSuite);
#else
    return processor.getAAXPluginIDForMainBusConfig (input, output, audioSuite);
#endif
}
}

TEST (AaxPluginId, OneIdPairForEachAcceptedLayoutByTheFrameworksRule)
{
    // The framework counts layouts from a list that starts with "disabled", so mono is the second
    // letter and stereo the third. Saved host sessions know the plug-in by these codes.
    VelmoraAudioProcessor processor;
    const Set candidates[] = { Set::disabled(), Set::mono(), Set::stereo(), Set::createLCR(), Set::quadraphonic(), Set::create5point1(), Set::create7point1() };

    std::map<juce::String, std::pair<juce::String, juce::String>> registered;

    for (const auto& input : candidates)
    {
        for (const auto& output : candidates)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (input);
            layout.outputBuses.add (output);

            if (processor.checkBusesLayoutSupported (layout))
                registered[input.getDescription() + " -> " + output.getDescription()] = { codeText (pluginIdFor (processor, input, output, false)),
                                                                                          codeText (pluginIdFor (processor, input, output, true)) };
        }
    }

    const std::map<juce::String, std::pair<juce::String, juce::String>> expected {
        { Set::mono().getDescription() + " -> " + Set::mono().getDescription(), { "jcbb", "jybb" } },
        { Set::stereo().getDescription() + " -> " + Set::stereo().getDescription(), { "jccc", "jycc" } },
    };

    EXPECT_EQ (registered, expected);
}

TEST (AaxPluginId, TheEffectDescriptionComesFromTheBuildsIdentity)
{
    VelmoraAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Velmora");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());

    EXPECT_EQ (juce::String (JUCE_STRINGIFY (JucePlugin_AAXIdentifier)), "com.torresonante.velmora");
    EXPECT_EQ (juce::String (JucePlugin_Manufacturer), "Torresonante");
    EXPECT_EQ (codeText (JucePlugin_AAXManufacturerCode), "Hvrk");
    EXPECT_EQ (codeText (JucePlugin_AAXProductId), "Vlmr");
    EXPECT_EQ (JucePlugin_VersionCode, 0x10501);
    EXPECT_EQ (JucePlugin_AAXCategory, 0);
    EXPECT_EQ (JucePlugin_AAXDisableBypass, 0);
    EXPECT_EQ (JucePlugin_AAXDisableMultiMono, 0);

    // No parameter is a meter, so the module registers no meters.
    for (auto* parameter : processor.getParameters())
        EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter) << parameter->getName (40);

#if JUCE_MAJOR_VERSION >= 8
    EXPECT_TRUE (processor.getAAXClientExtensions().getPageFileName().isEmpty());
#endif
}
