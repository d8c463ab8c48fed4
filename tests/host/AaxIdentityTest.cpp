// What the AAX module registers, computed as its wrapper computes it.

#include "host/AaxIdentity.h"
#include "processor/VelmoraAudioProcessor.h"

#include <gtest/gtest.h>

using namespace velmora;

// Describes a newly built processor, without preparing it, and expects the mono component first
// and the stereo one second, alike in all that is checked except stems and codes.
TEST (AaxIdentity, OneComponentForMonoAndOneForStereo)
{
    VelmoraAudioProcessor processor;
    const auto effect = AaxIdentity::describe (processor);

    EXPECT_EQ (effect.manufacturer, "Torresonante");
    EXPECT_EQ (effect.packageNames, juce::StringArray ({ "Velmora", "Velmora" }));
    EXPECT_EQ (effect.packageVersion, 0x10501u);
    EXPECT_EQ (effect.effectNames, juce::StringArray ({ "Velmora" }));
    EXPECT_EQ (effect.category, 0u);
    EXPECT_TRUE (effect.pageTables.isEmpty());
    EXPECT_EQ (effect.meters, 0);
    // Only the prefix is checked, so a change in the rest of the identifier does not fail here.
    EXPECT_TRUE (effect.effectId.startsWith ("com.torresonante."));

    struct Expected { AaxIdentity::StemFormat stem; const char* native; const char* audioSuite; };
    // The last two letters follow the stem, aa for mono and bb for stereo; the second letter
    // separates native (c) from AudioSuite (y).
    const Expected expected[] = { { AaxIdentity::StemFormat::mono, "jcaa", "jyaa" }, { AaxIdentity::StemFormat::stereo, "jcbb", "jybb" } };
    // ASSERT rather than EXPECT, because the loop below indexes both components.
    ASSERT_EQ (effect.components.size(), 2u);

    for (size_t i = 0; i < 2; ++i)
    {
        const auto& c = effect.components[i];
        // Adds the native code to any failure message, which shows which component failed.
        SCOPED_TRACE (expected[i].native);
        EXPECT_EQ (AaxIdentity::codeText (c.manufacturerId), "Hvrk");
        EXPECT_EQ (AaxIdentity::codeText (c.productId), "Vlmr");
        EXPECT_EQ (c.input, expected[i].stem);
        EXPECT_EQ (c.output, expected[i].stem);
        EXPECT_EQ (AaxIdentity::codeText (c.nativeId), expected[i].native);
        EXPECT_EQ (AaxIdentity::codeText (c.audioSuiteId), expected[i].audioSuite);
        EXPECT_TRUE (c.canBypass);
        EXPECT_TRUE (c.multiMono);
        EXPECT_TRUE (c.observesTransport);
        EXPECT_FALSE (c.sideChain);
        EXPECT_FALSE (c.midi);
    }

    // The codes are the same big-endian values the plug-in is built with.
    EXPECT_EQ (effect.components[0].manufacturerId, static_cast<uint32_t> (JucePlugin_ManufacturerCode));
    EXPECT_EQ (effect.components[0].productId, static_cast<uint32_t> (JucePlugin_PluginCode));
}
