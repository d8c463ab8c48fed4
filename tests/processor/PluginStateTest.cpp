// Saved instance state: round trips, the older scale attribute, and hand-built damaged blocks.

#include "processor/VelmoraAudioProcessor.h"
#include "support/FuzzFindings.h"

#include <gtest/gtest.h>

#include <string>

using namespace velmora;

namespace
{
/** The framework's binary XML block around a text, with a length field that may lie. */
juce::MemoryBlock blockOf (const juce::String& xml, juce::uint32 magic = 0x21324356, std::optional<juce::int32> length = {})
{
    juce::MemoryOutputStream out;
    // writeInt puts the low byte first, so the default 0x21324356 goes out as 56 43 32 21, which
    // reads "VC2!".
    out.writeInt (static_cast<int> (magic));
    // The true length counts the UTF-8 bytes without the closing zero. A case may pass another
    // one, such as 0 or -5, while the text that follows stays the same.
    out.writeInt (length.value_or (static_cast<juce::int32> (xml.getNumBytesAsUTF8())));
    out.write (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

/** The same block around raw bytes, which need not be valid UTF-8. */
template <size_t size>
juce::MemoryBlock rawBlock (const char (&text)[size])
{
    // The template takes the size from the array, which includes the literal's closing zero. The
    // length field therefore says size - 1, while all size bytes are written, giving the same
    // layout as blockOf.
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (size - 1));
    out.write (text, size);
    return out.getMemoryBlock();
}

// Three parameters away from their defaults of 0, -18 and 0, so a loaded state can be told from an
// untouched one. The value for "cal" is passed as text to allow "nan" or "-99", and the root's
// name can be changed to test which roots are taken.
juce::String stateXml (const juce::String& rootAttributes, const juce::String& calValue = "-12", const juce::String& root = "STATE")
{
    return "<" + root + " " + rootAttributes + "><PARAM id=\"meter\" value=\"2\"/><PARAM id=\"cal\" value=\"" + calValue
        + "\"/><PARAM id=\"lufs_i\" value=\"1\"/></" + root + ">";
}

// The value in the parameter's own units, such as -12 for "cal", not the host's 0 to 1.
float raw (VelmoraAudioProcessor& p, const char* id) { return p.parameters.getRawParameterValue (id)->load(); }

// The host's order, which a save must follow. expectCleanSave compares child i with entry i.
const char* const parameterOrder[] = {
    "meter", "cal", "hold", "mode", "ppm_type", "ppm_cal", "ppm_hold", "ppm_mode", "lufs_hold", "lufs_m", "lufs_s", "lufs_i"
};

/** The XML text of a saved block. */
std::unique_ptr<juce::XmlElement> savedXml (VelmoraAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    // Skips the 8 bytes of magic and length. No length is passed, so the reading relies on the
    // zero byte that closes the block.
    return juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8));
}

/** A save holds root "STATE" with the editor size, and exactly the twelve parameters in the
    order the host sees them, each with its current value and nothing else. */
void expectCleanSave (VelmoraAudioProcessor& processor)
{
    const auto xml = savedXml (processor);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "STATE");
    // A size counts as known only when both numbers are above zero; with a width alone, a save is
    // expected to have no attributes at all.
    const bool sizeKnown = processor.editorWidth.load() > 0 && processor.editorHeight.load() > 0;
    // Counting the attributes also catches extra ones that a loaded block might have left on the
    // root.
    EXPECT_EQ (xml->getNumAttributes(), sizeKnown ? 2 : 0);

    if (sizeKnown)
    {
        EXPECT_EQ (xml->getStringAttribute ("uiW"), juce::String (processor.editorWidth.load()));
        EXPECT_EQ (xml->getStringAttribute ("uiH"), juce::String (processor.editorHeight.load()));
    }
    // Has to hold before the loop, which fetches twelve children by index and uses each without a
    // null check.
    ASSERT_EQ (xml->getNumChildElements(), 12);

    for (int i = 0; i < 12; ++i)
    {
        const auto* child = xml->getChildElement (i);
        SCOPED_TRACE (parameterOrder[i]);
        EXPECT_EQ (child->getTagName(), "PARAM");
        EXPECT_EQ (child->getNumAttributes(), 2);
        EXPECT_EQ (child->getStringAttribute ("id"), parameterOrder[i]);
        ASSERT_TRUE (child->hasAttribute ("value"));
        // The fallback of -1000 lies outside the range of every parameter, so it can never pass
        // for a current value.
        EXPECT_EQ (static_cast<float> (child->getDoubleAttribute ("value", -1000.0)), raw (processor, parameterOrder[i]));
        EXPECT_EQ (child->getNumChildElements(), 0);
    }
}

/** Counts the host notifications of one parameter. */
struct ChangeCounter : juce::AudioProcessorParameter::Listener
{
    int changes = 0;
    // On the host's scale of 0 to 1, where -1 cannot occur, so it stands for nothing heard yet.
    float lastValue = -1.0f;
    void parameterValueChanged (int, float value) override
    {
        ++changes;
        lastValue = value;
    }
    // The listener interface requires this method, but gestures play no part in the count.
    void parameterGestureChanged (int, bool) override {}
};
}

TEST (PluginState, RoundTripRestoresEveryParameterAndTheEditorSize)
{
    VelmoraAudioProcessor source;
    // Each value differs from that parameter's default, so a parameter the block failed to carry
    // over would show up in the restored processor.
    const std::pair<const char*, float> values[] = {
        { "meter", 2 },    { "cal", -7 },     { "hold", 3 },      { "mode", 1 },   { "ppm_type", 2 }, { "ppm_cal", -22 },
        { "ppm_hold", 0 }, { "ppm_mode", 1 }, { "lufs_hold", 2 }, { "lufs_m", 1 }, { "lufs_s", 0 },   { "lufs_i", 1 },
    };

    for (auto [id, value] : values)
    {
        auto* p = source.parameters.getParameter (id);
        // The setter expects the host's scale of 0 to 1, so the plain value is converted first.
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
    // 4 bytes of magic, 4 of length and the closing zero are not counted: a block of 509 bytes
    // must say 500.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    const auto xml = juce::parseXML (juce::String::fromUTF8 (bytes + 8));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "STATE");
    EXPECT_EQ (xml->getIntAttribute ("uiW"), 1011);
    EXPECT_EQ (xml->getNumChildElements(), 12);
    // Spot check of the order: "ppm_type" is the fifth parameter the host sees.
    EXPECT_EQ (xml->getChildElement (4)->getStringAttribute ("id"), "ppm_type");

    // A fresh instance starts from the defaults, so whatever matches below must have come from the
    // block.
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
    source.editorWidth = 800; // height still unknown
    juce::MemoryBlock block;
    source.getStateInformation (block);
    // A width alone is not written either, since half a size could not be restored.
    EXPECT_FALSE (juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8).contains ("uiW"));

    VelmoraAudioProcessor restored;
    // The restoring instance has a size of its own, which a block without one must leave alone and
    // not reset to zero.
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
        // False means the whole block is refused and the parameters stay at their defaults, even
        // where the text inside would be readable.
        bool parametersLoaded;
        int width, height; // 640 x 360 means unchanged
    };

    const auto good = stateXml ("");
    // Drops the last 20 characters. The case that uses it still claims the full length, so the
    // length field points past the end of the block. The text is plain ASCII, so characters and
    // bytes are the same count.
    const auto cut = good.substring (0, good.length() - 20);

    // Parameters and size are judged apart: a bad size drops both of its numbers but still loads
    // the parameters, while a bad header or root drops everything. The older scale multiplies 640
    // x 360, so 1.5 gives 960 x 540, and 0.00390625 gives 2.5 x 1.40625, which is stored as 2 x 1.
    // The width 4294967896 is 2^32 + 600 and would look like a plausible 600 if it were cut to 32
    // bits.
    const Case cases[] = {
        { "plain state", blockOf (good), true, 640, 360 },
        { "root in lower case", blockOf (stateXml ("", "-12", "state")), true, 640, 360 },
        { "editor size", blockOf (stateXml ("uiW=\"1280\" uiH=\"720\"")), true, 1280, 720 },
        { "older scale 1.5", blockOf (stateXml ("uiScale=\"1.5\"")), true, 960, 540 },
        { "older scale rounds ties to even", blockOf (stateXml ("uiScale=\"0.00390625\"")), true, 2, 1 }, // 2.5 x 1.40625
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
        { "size with an exponent", blockOf (stateXml ("uiW=\"1e4\" uiH=\"562\"")), true, 640, 360 },
        { "size with a fraction", blockOf (stateXml ("uiW=\"960.5\" uiH=\"540\"")), true, 640, 360 },
        { "size past 32 bits", blockOf (stateXml ("uiW=\"4294967896\" uiH=\"360\"")), true, 640, 360 },
        { "negative size", blockOf (stateXml ("uiW=\"-960\" uiH=\"540\"")), true, 640, 360 },
        { "size with a sign", blockOf (stateXml ("uiW=\"+960\" uiH=\"540\"")), true, 640, 360 },
        { "size with trailing junk", blockOf (stateXml ("uiW=\"960px\" uiH=\"540\"")), true, 640, 360 },
        { "height not a number", blockOf (stateXml ("uiW=\"960\" uiH=\"tall\"")), true, 640, 360 },
        { "a later version's extras",
          blockOf ("<STATE uiW=\"800\" uiH=\"450\" future=\"yes\"><PARAM id=\"meter\" value=\"2\" curve=\"log\"/>"
                   "<PARAM id=\"cal\" value=\"-12\"/><PARAM id=\"lufs_i\" value=\"1\"/><PARAM id=\"new_one\" value=\"3\"/>"
                   "<SKIN><COLOUR v=\"1\"/></SKIN></STATE>"),
          true, 800, 450 },
        { "the first of two values wins",
          blockOf ("<STATE><PARAM id=\"meter\" value=\"2\"/><PARAM id=\"meter\" value=\"1\"/>"
                   "<PARAM id=\"cal\" value=\"-12\"/><PARAM id=\"lufs_i\" value=\"1\"/></STATE>"),
          true, 640, 360 },
        { "a parameter without a value keeps its default",
          blockOf ("<STATE><PARAM id=\"meter\" value=\"2\"/><PARAM id=\"cal\" value=\"-12\"/>"
                   "<PARAM id=\"lufs_i\" value=\"1\"/><PARAM id=\"hold\"/></STATE>"),
          true, 640, 360 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new processor for each case, so values loaded by one cannot make the next one pass.
        VelmoraAudioProcessor processor;
        // A known size lets a case show that it was left unchanged, and makes expectCleanSave look
        // for both size attributes.
        processor.editorWidth = 640;
        processor.editorHeight = 360;
        // A host saves before it loads (a project save, then a preset): the parameter tree has
        // written every value once already.
        juce::MemoryBlock earlier;
        processor.getStateInformation (earlier);
        processor.setStateInformation (c.block.getData(), static_cast<int> (c.block.getSize()));

        // A loaded block gives 2, -12 and 1; a refused one leaves the defaults 0, -18 and 0.
        EXPECT_EQ (raw (processor, "meter"), c.parametersLoaded ? 2.0f : 0.0f);
        EXPECT_EQ (raw (processor, "cal"), c.parametersLoaded ? -12.0f : -18.0f);
        EXPECT_EQ (raw (processor, "lufs_i"), c.parametersLoaded ? 1.0f : 0.0f);
        // No case gives "hold" a value, and one names it without any, so it has to keep its
        // default of 1 throughout.
        EXPECT_EQ (raw (processor, "hold"), 1.0f);
        EXPECT_EQ (processor.editorWidth.load(), c.width);
        EXPECT_EQ (processor.editorHeight.load(), c.height);

        // Whatever was loaded, the next save is the plain state of this version.
        expectCleanSave (processor);
    }
}

TEST (PluginState, JunkInALoadedBlockIsNeverWrittenBack)
{
    // Ten megabytes of children no version ever wrote: the next saves stay small and plain.
    const std::string entry ("<JUNK text=\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"/>");
    std::string xml ("<STATE><PARAM id=\"meter\" value=\"1\"/>");

    // Appends until the text has reached 10 x 1024 x 1024 bytes, so it ends at most one entry
    // above that.
    while (xml.size() < 10 * 1024 * 1024)
        xml += entry;

    xml += "</STATE>";

    VelmoraAudioProcessor processor;
    processor.editorWidth = 640;
    processor.editorHeight = 360;
    const auto block = blockOf (juce::String (xml));
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    // Shows that the block was really loaded. If it had been refused for its size, the small save
    // below would prove nothing.
    EXPECT_EQ (raw (processor, "meter"), 1.0f);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    // Twelve parameters and a size fit in well under a kilobyte, so even a few of the junk entries
    // kept in the state would be noticed.
    EXPECT_LT (saved.getSize(), 1024u);
    expectCleanSave (processor);
}

TEST (PluginState, NonFiniteValuesGoBackToTheDefaultAndTellTheHost)
{
    for (const char* bad : { "nan", "inf", "-inf", "NaN" })
    {
        SCOPED_TRACE (bad);
        VelmoraAudioProcessor processor;
        auto* cal = processor.parameters.getParameter ("cal");
        // Moves the value away from -18 first. Otherwise a load that ignored the bad value would
        // look the same as one that returned to the default.
        cal->setValueNotifyingHost (cal->convertTo0to1 (-10.0f));
        ChangeCounter counter;
        // Added only after the change to -10, so the counter hears nothing but what the load
        // causes.
        cal->addListener (&counter);

        const auto block = blockOf (stateXml ("", bad));
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        // The counter is destroyed before the processor, as it was declared later, so it must not
        // stay registered. Removing it here also keeps the save below out of the count.
        cal->removeListener (&counter);

        EXPECT_EQ (raw (processor, "cal"), -18.0f);
        // One unreadable value does not cost the others: the rest of the block is loaded.
        EXPECT_EQ (raw (processor, "meter"), 2.0f);
        EXPECT_FLOAT_EQ (cal->getValue(), cal->getDefaultValue());
        // The host was told, and what it heard last is the default.
        EXPECT_GE (counter.changes, 1);
        EXPECT_FLOAT_EQ (counter.lastValue, cal->getDefaultValue());
        expectCleanSave (processor);
    }
}

TEST (PluginState, OutOfRangeValuesAreBroughtIntoRange)
{
    VelmoraAudioProcessor processor;
    const auto block = blockOf (stateXml ("", "-99"));
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    // A finite value goes to the nearest end of the range, so -99 becomes -24. Only values that
    // are not finite return to the default of -18.
    EXPECT_EQ (raw (processor, "cal"), -24.0f);
}

TEST (PluginState, TextTheFrameworksReaderCannotTakeIsAMalformedBlock)
{
    // The reader runs past the end of text that is not valid UTF-8 (the first, found by the state
    // fuzz target, and the second) and never returns from a processing instruction inside an element
    // (the third). Each block changes nothing, at once.
    const juce::MemoryBlock blocks[] = {
        test::fuzzedStateBlock(), rawBlock ("<STATE uiW=\"800\" uiH=\"450\"><PARAM id=\"meter\" value=\"1\"/></STATE>\xe2\x82"),
        blockOf ("<STATE uiW=\"800\" uiH=\"450\"><?x?>t<PARAM id=\"meter\" value=\"1\"/></STATE>"),
        blockOf ("<STATE uiW=\"800\" uiH=\"450\"><PARAM id=\"meter\" value=\"1\"/>&#x"), // ends inside a reference
    };

    // Each block gets its own processor, so what one of them did cannot hide behind the next.
    for (const auto& block : blocks)
    {
        VelmoraAudioProcessor processor;
        const auto good = blockOf (stateXml ("uiW=\"960\" uiH=\"540\""));
        // Loads a good state first, with values that differ from the defaults and from those in
        // the hand-written blocks (meter 1, width 800). A partial load and a reset to the defaults
        // would both be visible.
        processor.setStateInformation (good.getData(), static_cast<int> (good.getSize()));

        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        // Still the meter and width of the good state, so the refused block neither loaded its own
        // values nor cleared the earlier ones.
        EXPECT_EQ (raw (processor, "meter"), 2.0f);
        EXPECT_EQ (processor.editorWidth.load(), 960);
    }
}
