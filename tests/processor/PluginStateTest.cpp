// Saved instance state: round trips, the older scale attribute, and hand-built damaged blocks.

#include "processor/VelmoraAudioProcessor.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace
{
    /** The framework's binary XML block around a text, with a length field that may lie. */
    juce::MemoryBlock blockOf (const juce::String& xml, juce::uint32 magic = 0x21324356, std::optional<juce::int32> length = {})
    {
        juce::MemoryOutputStream out;
        out.writeInt (static_cast<int> (magic));
        out.writeInt (length.value_or (static_cast<juce::int32> (xml.getNumBytesAsUTF8())));
        out.write (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    juce::String stateXml (const juce::String& rootAttributes, const juce::String& calValue = "-12", const juce::String& root = "STATE")
    {
        return "<" + root + " " + rootAttributes + "><PARAM id=\"meter\" value=\"2\"/><PARAM id=\"cal\" value=\"" + calValue
               + "\"/><PARAM id=\"lufs_i\" value=\"1\"/></" + root + ">";
    }

    float raw (VelmoraAudioProcessor& p, const char* id) { return p.parameters.getRawParameterValue (id)->load(); }

    /** Counts the host notifications of one parameter. */
    struct ChangeCounter : juce::AudioProcessorParameter::Listener
    {
        int changes = 0;
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool) override {}
    };
}

TEST (PluginState, RoundTripRestoresEveryParameterAndTheEditorSize)
{
    VelmoraAudioProcessor source;
    const std::pair<const char*, float> values[] = {
        { "meter", 2 }, { "cal", -7 }, { "hold", 3 }, { "mode", 1 }, { "ppm_type", 2 }, { "ppm_cal", -22 },
        { "ppm_hold", 0 }, { "ppm_mode", 1 }, { "lufs_hold", 2 }, { "lufs_m", 1 }, { "lufs_s", 0 }, { "lufs_i", 1 },
    };

    for (auto [id, value] : values)
    {
        auto* p = source.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    source.editorWidth = 1011;
    source.editorHeight = 569;

    juce::MemoryBlock block;
    source.getStateInformation (block);

    // The framework's layout: magic, length = size - 9, single-line XML, a zero byte.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const char*> (block.getData());
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    const auto xml = juce::parseXML (juce::String::fromUTF8 (bytes + 8));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "STATE");
    EXPECT_EQ (xml->getIntAttribute ("uiW"), 1011);
    EXPECT_EQ (xml->getNumChildElements(), 12);
    EXPECT_EQ (xml->getChildElement (4)->getStringAttribute ("id"), "ppm_type");

    VelmoraAudioProcessor restored;
    restored.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    for (auto [id, value] : values)
        EXPECT_EQ (raw (restored, id), value) << id;

    EXPECT_EQ (restored.editorWidth.load(), 1011);
    EXPECT_EQ (restored.editorHeight.load(), 569);
}

TEST (PluginState, WithoutAKnownEditorSizeNoneIsWrittenAndNoneIsRestored)
{
    VelmoraAudioProcessor source;
    source.editorWidth = 800;   // height still unknown
    juce::MemoryBlock block;
    source.getStateInformation (block);
    EXPECT_FALSE (juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8).contains ("uiW"));

    VelmoraAudioProcessor restored;
    restored.editorWidth = 700;
    restored.editorHeight = 394;
    restored.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (restored.editorWidth.load(), 700);
    EXPECT_EQ (restored.editorHeight.load(), 394);
}

TEST (PluginState, BlocksAndWhatTheyDo)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
        bool parametersLoaded;
        int width, height;   // 640 x 360 means unchanged
    };

    const auto good = stateXml ("");
    const auto cut = good.substring (0, good.length() - 20);

    const Case cases[] = {
        { "plain state", blockOf (good), true, 640, 360 },
        { "root in lower case", blockOf (stateXml ("", "-12", "state")), true, 640, 360 },
        { "editor size", blockOf (stateXml ("uiW=\"1280\" uiH=\"720\"")), true, 1280, 720 },
        { "older scale 1.5", blockOf (stateXml ("uiScale=\"1.5\"")), true, 960, 540 },
        { "older scale rounds ties to even", blockOf (stateXml ("uiScale=\"0.00390625\"")), true, 2, 1 },   // 2.5 x 1.40625
        { "scale ignored beside a width", blockOf (stateXml ("uiScale=\"2\" uiW=\"700\" uiH=\"394\"")), true, 700, 394 },
        { "scale 0", blockOf (stateXml ("uiScale=\"0\"")), true, 640, 360 },
        { "negative scale", blockOf (stateXml ("uiScale=\"-1\"")), true, 640, 360 },
        { "scale not a number", blockOf (stateXml ("uiScale=\"nan\"")), true, 640, 360 },
        { "width too large", blockOf (stateXml ("uiW=\"30000\" uiH=\"720\"")), true, 640, 360 },
        { "height zero", blockOf (stateXml ("uiW=\"1280\" uiH=\"0\"")), true, 640, 360 },
        { "width without height", blockOf (stateXml ("uiW=\"1280\"")), true, 640, 360 },
        { "empty", juce::MemoryBlock(), false, 640, 360 },
        { "eight bytes", juce::MemoryBlock ("VC2!\0\0\0\0", 8), false, 640, 360 },
        { "another magic", blockOf (good, 0x21324357), false, 640, 360 },
        { "length zero", blockOf (good, 0x21324356, 0), false, 640, 360 },
        { "negative length", blockOf (good, 0x21324356, -5), false, 640, 360 },
        { "length beyond a cut block", blockOf (cut, 0x21324356, good.length()), false, 640, 360 },
        { "length cutting the text", blockOf (good, 0x21324356, 30), false, 640, 360 },
        { "not XML", blockOf ("this is not a state"), false, 640, 360 },
        { "another root", blockOf (stateXml ("uiW=\"1280\" uiH=\"720\"", "-12", "PRESET")), false, 640, 360 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VelmoraAudioProcessor processor;
        processor.editorWidth = 640;
        processor.editorHeight = 360;
        processor.setStateInformation (c.block.getData(), static_cast<int> (c.block.getSize()));

        EXPECT_EQ (raw (processor, "meter"), c.parametersLoaded ? 2.0f : 0.0f);
        EXPECT_EQ (raw (processor, "cal"), c.parametersLoaded ? -12.0f : -18.0f);
        EXPECT_EQ (raw (processor, "lufs_i"), c.parametersLoaded ? 1.0f : 0.0f);
        EXPECT_EQ (processor.editorWidth.load(), c.width);
        EXPECT_EQ (processor.editorHeight.load(), c.height);
    }
}

TEST (PluginState, NonFiniteValuesGoBackToTheDefaultAndTellTheHost)
{
    for (const char* bad : { "nan", "inf", "-inf", "NaN" })
    {
        SCOPED_TRACE (bad);
        VelmoraAudioProcessor processor;
        auto* cal = processor.parameters.getParameter ("cal");
        cal->setValueNotifyingHost (cal->convertTo0to1 (-10.0f));
        ChangeCounter counter;
        cal->addListener (&counter);

        const auto block = blockOf (stateXml ("", bad));
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        cal->removeListener (&counter);

        EXPECT_EQ (raw (processor, "cal"), -18.0f);
        EXPECT_EQ (raw (processor, "meter"), 2.0f);
        EXPECT_GE (counter.changes, 1);
        EXPECT_FLOAT_EQ (cal->getValue(), cal->getDefaultValue());
    }
}

TEST (PluginState, OutOfRangeValuesAreBroughtIntoRange)
{
    VelmoraAudioProcessor processor;
    const auto block = blockOf (stateXml ("", "-99"));
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (raw (processor, "cal"), -24.0f);
}
