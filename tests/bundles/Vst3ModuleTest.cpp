// The VST3 module's factory and class identity, read through the module's own entry points as a
// VST3 host reads them before it creates anything.

#include "support/BundleLocation.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ipluginbase.h>

#include <dlfcn.h>

#include <vector>

namespace
{
using namespace Steinberg;

/** The big-endian bytes of four 32-bit words: the identifier layout of VST3 on this platform
    (Windows stores the first two words little-endian, the last eight bytes are the same). */
std::string identifierOf (uint32 l1, uint32 l2, uint32 l3, uint32 l4)
{
    std::string bytes;

    for (uint32 word : { l1, l2, l3, l4 })
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char> ((word >> shift) & 0xff);

    return bytes;
}

class Vst3Module : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto binary = juce::File (velmora::test::vst3BinaryFolder (VELMORA_VST3_BINARY_DIR)).getChildFile ("Velmora.so");
        handle = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (handle, nullptr) << dlerror();

        using Entry = bool (*) (void*);
        auto entry = reinterpret_cast<Entry> (dlsym (handle, "ModuleEntry"));
        ASSERT_NE (entry, nullptr);
        ASSERT_TRUE (entry (handle));

        using GetFactory = IPluginFactory* (*)();
        auto getFactory = reinterpret_cast<GetFactory> (dlsym (handle, "GetPluginFactory"));
        ASSERT_NE (getFactory, nullptr);
        factory = getFactory();
        ASSERT_NE (factory, nullptr);
    }

    void TearDown() override
    {
        if (factory != nullptr)
            factory->release();

        if (handle != nullptr)
        {
            if (auto exit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit")))
                exit();

            dlclose (handle);
        }
    }

    void* handle = nullptr;
    IPluginFactory* factory = nullptr;
};
}

TEST_F (Vst3Module, FactoryNamesTheMakerAndRegistersProcessorAndController)
{
    PFactoryInfo info {};
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "Torresonante");
    EXPECT_STREQ (info.url, "");
    EXPECT_STREQ (info.email, "");
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);

    // JUCE 7 registers the processor and the controller; JUCE 8 adds a compatibility class, which
    // lists the older classes this one replaces (none) and has no sub-categories.
    struct Expected
    {
        const char* category;
        uint32 l2;
        const char* subCategories;
    };
    std::vector<Expected> expected { { "Audio Module Class", 0x9182FAEB, "Fx" }, { "Component Controller Class", 0x1234ABCD, "Fx" } };
#if JUCE_MAJOR_VERSION >= 8
    expected.push_back ({ "Plugin Compatibility Class", 0xC0DEF00D, "" });
    const char* const sdkVersion = "VST 3.7.12";
#else
    const char* const sdkVersion = "VST 3.7.2";
#endif

    ASSERT_EQ (factory->countClasses(), static_cast<int32> (expected.size()));

    FUnknown* unknown = factory;
    IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ (unknown->queryInterface (IPluginFactory2::iid, reinterpret_cast<void**> (&factory2)), kResultOk);

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (expected[i].category);
        PClassInfo2 c {};
        ASSERT_EQ (factory2->getClassInfo2 (static_cast<int32> (i), &c), kResultOk);

        EXPECT_STREQ (c.category, expected[i].category);
        EXPECT_STREQ (c.name, "Velmora");
        EXPECT_EQ (c.cardinality, PClassInfo::kManyInstances);
        EXPECT_STREQ (c.subCategories, expected[i].subCategories);
        EXPECT_EQ (c.classFlags, 0u);
        EXPECT_STREQ (c.vendor, "Torresonante");
        EXPECT_STREQ (c.version, "1.5.1");
        EXPECT_STREQ (c.sdkVersion, sdkVersion);

        const std::string cid (reinterpret_cast<const char*> (c.cid), 16);
        EXPECT_EQ (cid, identifierOf (0xABCDEF01, expected[i].l2, 0x4876726B, 0x566C6D72));
        EXPECT_EQ (cid.substr (8), "HvrkVlmr");
    }

    factory2->release();
}
