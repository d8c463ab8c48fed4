// The built VST3 and LV2 bundles loaded through JUCE's own plug-in hosting, as a DAW loads them.

#include "HostHarness.h"
#include "HostStateEditing.h"
#include "support/BundleLocation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <thread>

using namespace velmora::bundles;

namespace
{
using Set = juce::AudioChannelSet;

juce::AudioProcessor::BusesLayout layoutOf (const Set& input, const Set& output)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}

/** The parameters a host shows for Velmora, without the bypass switch a wrapper may add. */
juce::Array<juce::AudioProcessorParameter*> velmoraParameters (juce::AudioPluginInstance& instance)
{
    juce::Array<juce::AudioProcessorParameter*> result;

    for (auto* p : instance.getParameters())
        if (p != instance.getBypassParameter())
            result.add (p);

    return result;
}

void fillHostile (juce::AudioBuffer<float>& buffer, std::mt19937& random)
{
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    const float specials[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::denorm_min(), -3.0e-39f };

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            buffer.setSample (c, n, n % 7 == 3 ? specials[static_cast<size_t> (n / 7) % 5] : uniform (random));
}

/** One block of silence: LV2 carries parameter changes to and from the plug-in with the audio. */
void processSilence (juce::AudioPluginInstance& instance, int samples = 512)
{
    juce::AudioBuffer<float> buffer (2, samples);
    buffer.clear();
    juce::MidiBuffer midi;
    instance.processBlock (buffer, midi);
}

bool sameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * static_cast<size_t> (a.getNumSamples())) != 0)
            return false;

    return true;
}

class HostedPlugin : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override { hosted = openFormat (GetParam()); }
    bool isVst3() const { return hosted.name == "VST3"; }

    HostedFormat hosted;
};
}

TEST_P (HostedPlugin, ScanFindsOneVelmoraEffectByTorresonante)
{
    const auto found = hosted.scan();
    ASSERT_EQ (found.size(), 1);
    const auto& d = *found[0];

    EXPECT_EQ (d.name, "Velmora");
    EXPECT_EQ (d.manufacturerName, "Torresonante");

    if (isVst3())
    {
        EXPECT_EQ (d.version, "1.5.1");
    }
#if JUCE_PLUGINHOST_LV2
    else
    {
        // JUCE's LV2 hosting reports no version; the bundle's description carries it.
        const auto description = juce::File (velmora::test::lv2BundleFolder (VELMORA_LV2_BUNDLE)).getChildFile ("dsp.ttl").loadFileAsString();
        EXPECT_TRUE (description.contains ("doap:revision \"1.5.1\"")) << description;
        EXPECT_TRUE (description.contains ("lv2:minorVersion 5 ;"));
        EXPECT_TRUE (description.contains ("lv2:microVersion 1 ;"));
        EXPECT_TRUE (description.contains ("doap:name \"Velmora\""));
        EXPECT_TRUE (description.contains ("foaf:name \"Torresonante\""));
    }
#endif
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.pluginFormatName, hosted.name);

    if (isVst3())
    {
        EXPECT_EQ (d.category, "Fx");
    }

    auto instance = hosted.instantiate();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "Velmora");
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getLatencySamples(), 0);
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
}

TEST_P (HostedPlugin, HostSeesTheTwelveParametersWithTheirNamesRangesDefaultsAndTexts)
{
    struct Expected
    {
        const char* name;
        int steps;
        const char* defaultText;
        const char* label;
        std::vector<const char*> texts;
    };
    const Expected expected[] = {
        { "Meter", 3, "VU", "", { "VU", "PPM", "LUFS" } },
        { "VU Calibration", 19, "-18", "dBFS", { "-24", "-23" } },
        { "VU Hold", 4, "1 s", "", { "OFF", "1 s", "2 s", "3 s" } },
        { "VU Mode", 2, "STEREO", "", { "STEREO", "MONO" } },
        { "PPM Type", 3, "EBU", "", { "EBU", "BBC", "DIN" } },
        { "PPM Alignment", 19, "-18", "dBFS", { "-24", "-23" } },
        { "PPM Hold", 4, "1 s", "", { "OFF", "1 s", "2 s", "3 s" } },
        { "PPM Mode", 2, "STEREO", "", { "STEREO", "MONO" } },
        { "LUFS TP Hold", 4, "1 s", "", { "OFF", "1 s", "2 s", "3 s" } },
        { "LUFS Momentary", 2, "Off", "", {} },
        { "LUFS Short-Term", 2, "On", "", {} },
        { "LUFS Integrated", 2, "Off", "", {} },
    };

    auto instance = hosted.instantiate();
    ASSERT_NE (instance, nullptr);
    const auto parameters = velmoraParameters (*instance);
    ASSERT_EQ (parameters.size(), 12);

    for (int i = 0; i < 12; ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE (e.name);

        // A VST3 host lists the parameters in the plug-in's order; JUCE's LV2 hosting lists the
        // plug-in's properties by identifier, so there they are found by name.
        auto* p = parameters[i];

        if (! isVst3())
            for (auto* candidate : parameters)
                if (candidate->getName (100) == e.name)
                    p = candidate;

        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 100), e.defaultText);
        EXPECT_EQ (p->getText (p->getValue(), 100), e.defaultText);

        if (isVst3())
        {
            // LV2 carries neither units nor step counts for JUCE's parameters. JUCE's integer
            // parameters are not marked discrete, so VST3 hosts see the calibrations as continuous.
            EXPECT_EQ (p->getLabel(), e.label);
            const bool isInteger = juce::String (e.label) == "dBFS";
            EXPECT_EQ (p->getNumSteps(), isInteger ? juce::AudioProcessor::getDefaultNumParameterSteps() : e.steps);
        }

        for (size_t t = 0; t < e.texts.size(); ++t)
        {
            const float normalised = static_cast<float> (t) / static_cast<float> (e.steps - 1);
            EXPECT_EQ (p->getText (normalised, 100), e.texts[t]);
        }
    }
}

TEST_P (HostedPlugin, AcceptsMatchingMonoAndStereoAndNothingElse)
{
    auto instance = hosted.instantiate();
    ASSERT_NE (instance, nullptr);

    EXPECT_TRUE (instance->checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::stereo())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::mono())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layoutOf (Set::mono(), Set::stereo())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layoutOf (Set::create5point1(), Set::create5point1())));

    // An LV2 plug-in declares one fixed set of ports (JUCE writes the default stereo pair), so
    // an LV2 host cannot ask for mono; a VST3 host negotiates it.
    EXPECT_EQ (instance->checkBusesLayoutSupported (layoutOf (Set::mono(), Set::mono())), isVst3());
}

TEST_P (HostedPlugin, AudioPassesBitForBitAtEveryRateAndBlockSize)
{
    auto instance = hosted.instantiate();
    ASSERT_NE (instance, nullptr);
    std::mt19937 random (5);
    juce::MidiBuffer midi;

    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        instance->releaseResources();
        instance->prepareToPlay (rate, 4096);

        for (int samples : { 1, 4096, 17, 256, 1000, 2, 4095, 512 })
        {
            juce::AudioBuffer<float> buffer (2, samples);
            fillHostile (buffer, random);
            const juce::AudioBuffer<float> original (buffer);

            instance->processBlock (buffer, midi);
            ASSERT_TRUE (sameBits (buffer, original)) << samples << " samples";
        }
    }
}

TEST_P (HostedPlugin, StateRestoresIntoAFreshInstanceAndACorruptOneIsHarmless)
{
    auto source = hosted.instantiate();
    ASSERT_NE (source, nullptr);
    const auto parameters = velmoraParameters (*source);
    ASSERT_EQ (parameters.size(), 12);

    // Every parameter away from its default, to one end of its range (a valid value for all).
    float values[12] {};
    for (int i = 0; i < 12; ++i)
    {
        values[i] = parameters[i]->getDefaultValue() < 0.5f ? 1.0f : 0.0f;
        parameters[i]->setValueNotifyingHost (values[i]);
    }

    processSilence (*source);
    pumpMessages (50);
    juce::MemoryBlock saved;
    source->getStateInformation (saved);

    // The size of an editor the user had open, as the plug-in writes it into its own block.
    auto pluginXml = readPluginXml (saved);
    ASSERT_NE (pluginXml, nullptr) << "Velmora's block was not found in the host's state";
    EXPECT_EQ (pluginXml->getTagName(), "STATE");
    pluginXml->setAttribute ("uiW", 1011);
    pluginXml->setAttribute ("uiH", 569);
    const auto state = writePluginXml (saved, *pluginXml).value_or (juce::MemoryBlock());

    auto restored = hosted.instantiate();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    processSilence (*restored);
    pumpMessages (50);

    const auto restoredParameters = velmoraParameters (*restored);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR (restoredParameters[i]->getValue(), values[i], 1e-6) << restoredParameters[i]->getName (100);

    // Saved again, the fresh instance writes the same editor size.
    juce::MemoryBlock resaved;
    restored->getStateInformation (resaved);
    const auto resavedXml = readPluginXml (resaved);
    ASSERT_NE (resavedXml, nullptr);
    EXPECT_EQ (resavedXml->getIntAttribute ("uiW"), 1011);
    EXPECT_EQ (resavedXml->getIntAttribute ("uiH"), 569);

    // A damaged block: the fresh instance keeps its defaults and goes on working.
    auto damaged = hosted.instantiate();
    ASSERT_NE (damaged, nullptr);
    juce::MemoryBlock garbage (saved);
    for (size_t i = 8; i < garbage.getSize(); i += 3)
        garbage[i] = static_cast<char> (garbage[i] ^ 0x5a);

    damaged->setStateInformation (garbage.getData(), static_cast<int> (garbage.getSize()));
    damaged->setStateInformation ("VC2!", 4);
    processSilence (*damaged);
    pumpMessages (50);

    const auto damagedParameters = velmoraParameters (*damaged);
    for (auto* p : damagedParameters)
        EXPECT_FLOAT_EQ (p->getValue(), p->getDefaultValue()) << p->getName (100);
}

TEST_P (HostedPlugin, SixtyFourInstancesPlayOnTwoThreadsWhileEditorsComeAndGoAndDieInRandomOrder)
{
    constexpr int count = 64;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;

    for (int i = 0; i < count; ++i)
    {
        const double rate = i % 3 == 0 ? 44100.0 : i % 3 == 1 ? 48000.0 : 96000.0;
        instances.push_back (hosted.instantiate (rate, 256));
        ASSERT_NE (instances.back(), nullptr);
        instances.back()->prepareToPlay (rate, 256);
    }

    // Two audio threads, as a host spreads its tracks over two cores: each plays every other instance.
    std::atomic<bool> running { true };
    std::atomic<int> blocks[2] { { 0 }, { 0 } }, changed { 0 };
    const auto play = [&] (int first) {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        std::mt19937 random (static_cast<unsigned> (first + 1));

        while (running)
        {
            for (int i = first; i < count; i += 2)
            {
                fillHostile (buffer, random);
                const juce::AudioBuffer<float> original (buffer);
                instances[static_cast<size_t> (i)]->processBlock (buffer, midi);
                changed += sameBits (buffer, original) ? 0 : 1;
            }

            ++blocks[first];
        }
    };
    std::thread one (play, 0), two (play, 1);

    // The message thread opens windows on a few instances at a time and closes them in any order.
    // Only through VST3: the framework's host-side window for an LV2 editor answers a resize of
    // the editor with a message that holds a plain pointer to itself, so a window closed before
    // that message is handled crashes the host (seen under load, never in our code). The LV2
    // editor's own coming and going with audio running is EditorComesAndGoesWhileAudioRuns.
    std::mt19937 random (64);
    const int rounds = isVst3() ? 6 : 0;

    for (int round = 0; round < rounds; ++round)
    {
        std::vector<std::unique_ptr<juce::AudioProcessorEditor>> editors;

        for (int k = 0; k < 6; ++k)
        {
            auto& instance = *instances[random() % count];

            if (instance.getActiveEditor() == nullptr)
            {
                editors.emplace_back (instance.createEditorIfNeeded());
                ASSERT_NE (editors.back(), nullptr);
                editors.back()->addToDesktop (juce::ComponentPeer::windowIsTemporary);
                editors.back()->setVisible (true);
            }
        }

        pumpMessages (100);
        std::shuffle (editors.begin(), editors.end(), random);
        editors.clear();
        pumpMessages (20);
    }

    // The audio threads go on a while longer, with no window open.
    pumpMessages (isVst3() ? 50 : 1000);

    running = false;
    one.join();
    two.join();
    EXPECT_GT (blocks[0].load(), 0);
    EXPECT_GT (blocks[1].load(), 0);
    EXPECT_EQ (changed.load(), 0) << "blocks whose audio did not pass bit for bit";

    std::shuffle (instances.begin(), instances.end(), random);
    while (! instances.empty())
        instances.pop_back();
}

TEST_P (HostedPlugin, SurvivesAHostThatBreaksTheRules)
{
    juce::MidiBuffer midi;
    std::mt19937 random (13);

    // A VST3 host promises, in setupProcessing, that it prepares the plug-in before the first block
    // and never sends a longer block than it said; the framework's VST3 wrapper copies every block
    // through a buffer of that size before the plug-in sees it. Those promises are the format's, so
    // only LV2 hosts are held to blocks longer than announced and to audio before any preparation.
    if (! isVst3())
    {
        auto longer = hosted.instantiate (48000.0, 256);
        ASSERT_NE (longer, nullptr);
        longer->prepareToPlay (48000.0, 256);

        for (int samples : { 257, 512, 4096, 16384 })
        {
            juce::AudioBuffer<float> buffer (2, samples);
            fillHostile (buffer, random);
            const juce::AudioBuffer<float> original (buffer);
            longer->processBlock (buffer, midi);
            EXPECT_TRUE (sameBits (buffer, original)) << samples << " samples after preparing for 256";
        }

        auto unprepared = hosted.instantiate (48000.0, 512);
        ASSERT_NE (unprepared, nullptr);

        for (int samples : { 512, 64, 3000 })
        {
            juce::AudioBuffer<float> buffer (2, samples);
            fillHostile (buffer, random);
            const juce::AudioBuffer<float> original (buffer);
            unprepared->processBlock (buffer, midi);
            EXPECT_TRUE (sameBits (buffer, original)) << samples << " samples, never prepared";
        }
    }

    // States set, and saved, on the message thread while the audio thread plays.
    auto playing = hosted.instantiate (48000.0, 256);
    ASSERT_NE (playing, nullptr);
    playing->prepareToPlay (48000.0, 256);
    juce::MemoryBlock saved;
    playing->getStateInformation (saved);
    juce::MemoryBlock damaged (saved);
    for (size_t i = 8; i < damaged.getSize(); i += 5)
        damaged[i] = static_cast<char> (damaged[i] ^ 0x33);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, changed { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        std::mt19937 noise (17);

        while (running)
        {
            fillHostile (buffer, noise);
            const juce::AudioBuffer<float> original (buffer);
            playing->processBlock (buffer, midi);
            changed += sameBits (buffer, original) ? 0 : 1;
            ++blocks;
        }
    });

    for (int round = 0; round < 60; ++round)
    {
        const auto& state = round % 3 == 2 ? damaged : saved;
        playing->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        juce::MemoryBlock again;
        playing->getStateInformation (again);
        pumpMessages (2);
    }

    running = false;
    audio.join();
    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (changed.load(), 0) << "blocks whose audio did not pass bit for bit";

    // The instance still answers as a fresh one: its parameters at their defaults.
    playing->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    processSilence (*playing, 256);
    pumpMessages (50);
    for (auto* p : velmoraParameters (*playing))
        EXPECT_FLOAT_EQ (p->getValue(), p->getDefaultValue()) << p->getName (100);
}

TEST_P (HostedPlugin, EditorComesAndGoesWhileAudioRuns)
{
    ASSERT_TRUE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        << "editor tests need a display (scripts/test runs them under xvfb-run)";

    auto instance = hosted.instantiate (48000.0, 256);
    ASSERT_NE (instance, nullptr);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        std::mt19937 random (9);

        while (running)
        {
            fillHostile (buffer, random);
            instance->processBlock (buffer, midi);
            ++blocks;
        }
    });

    // Eight rounds, or as many as VELMORA_EDITOR_CYCLES asks (scripts/windows asks for a hundred).
    const char* asked = std::getenv ("VELMORA_EDITOR_CYCLES");
    const int rounds = asked != nullptr ? std::max (1, std::atoi (asked)) : 8;

    for (int round = 0; round < rounds; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        pumpMessages (40);

        // Hidden, and left until the messages its window has posted are handled, before it goes:
        // the framework's host-side LV2 window cannot be closed safely otherwise (see settleMessages).
        editor->setVisible (false);
        settleMessages (20);
        editor.reset();
        pumpMessages (10);
    }

    running = false;
    audio.join();
    EXPECT_GT (blocks.load(), 0);
}

std::string formatName (const testing::TestParamInfo<const char*>& format) { return format.param; }

#if JUCE_PLUGINHOST_LV2
INSTANTIATE_TEST_SUITE_P (Formats, HostedPlugin, testing::Values ("VST3", "LV2"), formatName);
#else
INSTANTIATE_TEST_SUITE_P (Formats, HostedPlugin, testing::Values ("VST3"), formatName); // Windows: its one format
#endif
