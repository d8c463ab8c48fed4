// The compact meter in the mixer strips of hosts that draw a plug-in's inline display, through the
// built LV2 bundle loaded with lilv as such a host loads it.

#include "LilvHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

using namespace velmora::lv2_host;

namespace
{
double fromDecibels (double db) { return std::pow (10.0, db / 20.0); }

/** The pixel at (x, y) as 0xAARRGGBB (cairo's ARGB32 in native byte order). */
uint32_t pixelAt (const inline_display::ImageSurface& s, int x, int y)
{
    uint32_t pixel;
    std::memcpy (&pixel, s.data + static_cast<size_t> (y) * static_cast<size_t> (s.stride) + static_cast<size_t> (x) * 4, 4);
    return pixel;
}

/** How near white a pixel is: the needle of the default theme is almost white, nothing else on the
    face is. */
int whiteness (uint32_t pixel) { return static_cast<int> (std::min ({ (pixel >> 16) & 0xFFu, (pixel >> 8) & 0xFFu, pixel & 0xFFu })); }

/** The column of the needle in one row: where the row is whitest. */
int needleColumn (const inline_display::ImageSurface& s, int y)
{
    int best = 0, column = -1;

    for (int x = 0; x < s.width; ++x)
        if (const int w = whiteness (pixelAt (s, x, y)); w > best)
            best = w, column = x;

    return best > 180 ? column : -1;
}

/** Keeps a picture (as a PAM file) in the folder named by VELMORA_LV2_PICTURES, if it is set, for
    looking at what the host was given. */
void keep (const inline_display::ImageSurface& s, const std::string& name)
{
    const char* folder = std::getenv ("VELMORA_LV2_PICTURES");

    if (folder == nullptr)
        return;

    std::ofstream out (std::string (folder) + "/" + name + ".pam", std::ios::binary);
    out << "P7\nWIDTH " << s.width << "\nHEIGHT " << s.height << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";

    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
        {
            const auto p = pixelAt (s, x, y);
            const char rgba[] = { static_cast<char> (p >> 16), static_cast<char> (p >> 8), static_cast<char> (p), static_cast<char> (p >> 24) };
            out.write (rgba, 4);
        }
}
} // namespace

TEST (InlineDisplay, TheBundleDeclaresTheInterfaceAndAsksForNothingNew)
{
    const World world;
    ASSERT_NE (world.plugin(), nullptr);
    EXPECT_TRUE (world.declaresExtensionData (inline_display::interfaceUri));
    EXPECT_TRUE (world.declaresOptionalFeature (inline_display::queueDrawUri));
    EXPECT_FALSE (world.declaresRequiredFeature (inline_display::queueDrawUri));

    // A host without the draw request still gets a working plug-in, and pictures on asking.
    Instance plain (world, false);
    ASSERT_TRUE (plain.isReady());
    plain.play (0.5, 0.5);
    EXPECT_NE (plain.render (90, 60), nullptr);
    EXPECT_TRUE (plain.drawRequests().empty());
}

// Hosts file plug-ins by their class, and show their maker from the plug-in or its project.
TEST (Lv2Description, HostsFileThePluginWithTheAnalysersUnderItsMaker)
{
    const World world;
    ASSERT_NE (world.plugin(), nullptr);
    EXPECT_STREQ (lilv_node_as_uri (lilv_plugin_class_get_uri (lilv_plugin_get_class (world.plugin()))), LILV_NS_LV2 "AnalyserPlugin");

    LilvNode* author = lilv_plugin_get_author_name (world.plugin());
    ASSERT_NE (author, nullptr);
    EXPECT_STREQ (lilv_node_as_string (author), "Torresonante");
    lilv_node_free (author);
}

TEST (InlineDisplay, DrawRequestsComeThirtyTimesASecondWhileTheLevelMovesAndStopInSilence)
{
    const World world;
    Instance instance (world);
    ASSERT_TRUE (instance.isReady());

    instance.play (3.0, fromDecibels (-18.0));
    const auto requests = instance.drawRequests();
    EXPECT_GE (requests.size(), 85u);
    EXPECT_LE (requests.size(), 90u);

    // Never two in one 1/30 s tick: at most one per block, a tick's length less a block apart.
    for (size_t i = 1; i < requests.size(); ++i)
        ASSERT_GE (requests[i] - requests[i - 1], 1600 - Instance::block) << i;

    // A long silence brings the needles to rest: no more requests.
    instance.play (30.0, 0.0);
    const auto before = instance.drawRequests().size();
    instance.play (3.0, 0.0);
    EXPECT_EQ (instance.drawRequests().size(), before);
}

TEST (InlineDisplay, PicturesFitTheSpaceTheHostOffers)
{
    const World world;
    Instance instance (world);
    ASSERT_TRUE (instance.isReady());
    instance.play (1.0, fromDecibels (-18.0));

    struct Case
    {
        uint32_t width, maxHeight;
        int expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        { 90, 60, 90, 60 }, // a mixer strip at 1x
        { 100, 112, 100, 67 }, // two thirds of the width when there is room
        { 180, 120, 180, 120 }, // a strip at 2x
        { 1, 1, 1, 1 }, // the smallest
        { 1, 100, 1, 1 }, //
        { 300, 1, 300, 1 }, // one row
        { 10000, 60, 2048, 60 }, // very wide: capped, within what was asked
        { 0, 0, 1, 1 }, // nothing asked: still a picture (none would hide the display for good)
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.maxHeight);
        const auto* surface = instance.render (c.width, c.maxHeight);
        ASSERT_NE (surface, nullptr);
        ASSERT_NE (surface->data, nullptr);
        EXPECT_EQ (surface->width, c.expectedWidth);
        EXPECT_EQ (surface->height, c.expectedHeight);
        EXPECT_GE (surface->stride, 4 * surface->width);

        // Every row is there and opaque where the meter draws its background.
        for (int y = 0; y < surface->height; ++y)
            ASSERT_NE (pixelAt (*surface, surface->width / 2, y) >> 24, 0u) << y;
    }
}

TEST (InlineDisplay, TheNeedleFollowsTheLevel)
{
    // VU at the default calibration: -28, -18 and -15 dBFS read -10, 0 and +3 VU.
    int previous = -1;

    for (const double level : { -28.0, -18.0, -15.0 })
    {
        SCOPED_TRACE (level);
        const World world;
        Instance instance (world);
        ASSERT_TRUE (instance.isReady());
        instance.play (2.0, fromDecibels (level));
        const auto* surface = instance.render (180, 120);
        ASSERT_NE (surface, nullptr);
        keep (*surface, "level" + std::to_string (static_cast<int> (level)));

        // A row half way down, where the needle crosses it at any of these levels.
        const int column = needleColumn (*surface, surface->height / 2);
        ASSERT_GE (column, 0);
        EXPECT_GT (column, previous + 10);
        previous = column;
    }
}

TEST (InlineDisplay, DrawingOnTheHostsThreadWhileTheAudioRuns)
{
    const World world;
    Instance instance (world);
    ASSERT_TRUE (instance.isReady());

    std::atomic<bool> drawing { true };
    std::thread audio ([&] {
        for (int i = 0; drawing; ++i)
            instance.play (0.05, i % 2 == 0 ? 0.5 : 0.05);
    });

    for (int picture = 0; picture < 200; ++picture)
    {
        const auto* surface = instance.render (90 + static_cast<uint32_t> (picture % 3) * 45, 120);
        ASSERT_NE (surface, nullptr);
        ASSERT_GT (needleColumn (*surface, surface->height / 2), -2);
    }

    drawing = false;
    audio.join();
}
