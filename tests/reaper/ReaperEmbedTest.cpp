// The embedded meter through the built VST3 module, with REAPER's side played by this program.

#include "FakeReaper.h"
#include "Vst3Instance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

using namespace velmora::reaper_host;

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double rate = 48000.0;

// Black glass, the theme of a user who never chose one.
constexpr unsigned int franja = 0xFF16191D, acento = 0xFF7CC8FF, aguja = 0xFFF2F4F6, alerta = 0xFFFF5A5A;

bool near (unsigned int pixel, unsigned int colour, int tolerance = 40)
{
    int difference = 0;

    for (int shift : { 0, 8, 16 })
        difference += std::abs (static_cast<int> ((pixel >> shift) & 0xFF) - static_cast<int> ((colour >> shift) & 0xFF));

    return difference <= tolerance;
}

/** A plug-in loaded by a fake REAPER, with its embedded-UI interface. */
struct Embedded
{
    explicit Embedded (const std::function<void (FakeReaper&)>& prepareReaper = {})
    {
        if (prepareReaper)
            prepareReaper (reaper);

        plugin = std::make_unique<Vst3Instance> (static_cast<Steinberg::Vst::IHostApplication*> (&reaper));

        if (plugin->isReady())
            plugin->controller->queryInterface (reinterpret_cast<const char*> (reaperEmbedInterfaceBytes), reinterpret_cast<void**> (&ui));
    }

    ~Embedded()
    {
        if (ui != nullptr)
            ui->release();

        plugin.reset();
    }

    reaper::IntPtr send (int message, reaper::IntPtr parameter2 = 0, reaper::IntPtr parameter3 = 0)
    {
        if (ui == nullptr)
        {
            ADD_FAILURE() << "the controller gave no embedded interface";
            return 0;
        }

        return ui->embed_message (message, parameter2, parameter3);
    }

    reaper::IntPtr paint (FakeBitmap& bitmap)
    {
        reaper::DrawInfo info {};
        return send (reaper::paint, reinterpret_cast<reaper::IntPtr> (&bitmap), reinterpret_cast<reaper::IntPtr> (&info));
    }

    /** Sines of peak amplitudes per channel, in host-sized blocks. */
    void play (double seconds, double left, double right, double frequency = 1000.0, double phase = 0.0)
    {
        const int block = 480;
        std::vector<float> l (block), r (block);

        for (int start = 0; start < static_cast<int> (seconds * rate); start += block)
        {
            for (int n = 0; n < block; ++n)
            {
                const double s = std::sin (2.0 * pi * frequency * (start + n) / rate + phase);
                l[static_cast<size_t> (n)] = static_cast<float> (left * s);
                r[static_cast<size_t> (n)] = static_cast<float> (right * s);
            }

            plugin->process (l, r);
        }
    }

    FakeReaper reaper;
    std::unique_ptr<Vst3Instance> plugin;
    reaper::IReaperUIEmbedInterface* ui = nullptr;
};

double fromDecibels (double db) { return std::pow (10.0, db / 20.0); }

/** Whether any pixel of an area is near a colour. */
bool anyNear (const FakeBitmap& bitmap, int x0, int y0, int x1, int y1, unsigned int colour, int tolerance = 40)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (near (bitmap.at (x, y), colour, tolerance))
                return true;

    return false;
}
} // namespace

TEST (ReaperEmbedding, TheInterfaceIdentifiersAreLaidOutAsReaperLaysThemOut)
{
    EXPECT_EQ (std::memcmp (reaper::uiEmbedInterfaceId, reaperEmbedInterfaceBytes, 16), 0);
    EXPECT_EQ (std::memcmp (reaper::hostApplicationId, reaperHostApplicationBytes, 16), 0);
}

TEST (ReaperEmbedding, TheControllerAnswersTheEmbeddedInterfaceAndItsMessages)
{
    Embedded e;
    ASSERT_TRUE (e.plugin->isReady()) << e.plugin->problem;
    ASSERT_NE (e.ui, nullptr);

    // The interface answers only its own identifier.
    void* other = &e;
    EXPECT_NE (e.ui->queryInterface (reinterpret_cast<const char*> (reaperHostApplicationBytes), &other), Steinberg::kResultOk);
    EXPECT_EQ (other, nullptr);

    EXPECT_EQ (e.send (reaper::isSupported), 1);
    EXPECT_EQ (e.send (0x1234), 0);

    reaper::SizeHints hints {};
    EXPECT_EQ (e.send (reaper::getMinMaxInfo, 0, reinterpret_cast<reaper::IntPtr> (&hints)), 1);
    EXPECT_EQ (hints.preferredAspect, 0x20000);
    EXPECT_EQ (hints.minimumAspect, 0x8000);
    EXPECT_EQ (hints.minimumWidth, 40);
    EXPECT_EQ (hints.minimumHeight, 20);
    EXPECT_EQ (hints.maximumWidth, 400);
    EXPECT_EQ (hints.maximumHeight, 200);
    EXPECT_EQ (e.send (reaper::getMinMaxInfo, 0, 0), 0);

    // Paints that cannot be drawn report it; a usable bitmap is filled entirely.
    reaper::DrawInfo info {};
    FakeBitmap empty (0, 20), flat (40, 0), noPixels (40, 20), good (40, 20);
    noPixels.withoutPixels = true;
    EXPECT_EQ (e.send (reaper::paint, 0, reinterpret_cast<reaper::IntPtr> (&info)), 0);
    EXPECT_EQ (e.send (reaper::paint, reinterpret_cast<reaper::IntPtr> (&good), 0), 0);
    EXPECT_EQ (e.paint (empty), 0);
    EXPECT_EQ (e.paint (flat), 0);
    EXPECT_EQ (e.paint (noPixels), 0);
    EXPECT_EQ (e.paint (good), 1);

    for (const auto pixel : good.pixels)
        ASSERT_NE (pixel, 0xDEADBEEFu);
}

TEST (ReaperEmbedding, PicturesFollowTheBitmapsSizeRowsAndScale)
{
    Embedded e;
    ASSERT_NE (e.ui, nullptr);
    e.play (1.0, fromDecibels (-18.0), fromDecibels (-18.0));

    // The smallest size has no room for a scale: only the strip, no arc anywhere.
    FakeBitmap smallest (40, 20);
    ASSERT_EQ (e.paint (smallest), 1);
    EXPECT_FALSE (anyNear (smallest, 0, 0, 40, 20, acento, 30));

    // At 400 x 200 the strip is 30 px tall: 167 to 197.
    FakeBitmap largest (400, 200);
    ASSERT_EQ (e.paint (largest), 1);
    EXPECT_TRUE (near (largest.at (6, 172), franja, 6));
    EXPECT_TRUE (near (largest.at (6, 195), franja, 6));
    EXPECT_FALSE (near (largest.at (6, 160), franja, 6));
    EXPECT_TRUE (anyNear (largest, 0, 0, 400, 160, acento, 30)); // the arc

    // Stored bottom up and in wider rows, the same picture lands in the right rows, and nothing is
    // written past a row's width.
    FakeBitmap plain (200, 100), flipped (200, 100, 256, true);
    ASSERT_EQ (e.paint (plain), 1);
    ASSERT_EQ (e.paint (flipped), 1);

    for (int y = 0; y < 100; ++y)
    {
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ (flipped.at (x, y), plain.at (x, y)) << x << ", " << y;

        for (int x = 200; x < 256; ++x)
            ASSERT_EQ (flipped.pixels[static_cast<size_t> (y * 256 + x)], 0xDEADBEEFu);
    }

    // An advisory scale of 2 draws the 200 x 100 layout at twice the detail: its strip starts at
    // twice the height (2 x 76.3), far above where a 400 x 200 layout has it.
    FakeBitmap doubled (400, 200, 0, false, 512);
    ASSERT_EQ (e.paint (doubled), 1);
    doubled.keep ("scale-2");
    flipped.keep ("flipped");
    EXPECT_TRUE (near (doubled.at (10, 158), franja, 6));
    EXPECT_FALSE (near (largest.at (10, 158), franja, 6));
    EXPECT_FALSE (near (doubled.at (10, 148), franja, 6));
}

TEST (ReaperEmbedding, TheLouderChannelsNeedleAndLevelAreShown)
{
    // VU at the default -18 dBFS calibration. With the right channel at -20 dBFS and the left at
    // -30 the meter shows -2 VU, exactly what it shows with both at -20 or the channels swapped.
    auto pictureOf = [] (double left, double right) {
        Embedded e;
        e.play (2.0, fromDecibels (left), fromDecibels (right));
        FakeBitmap bitmap (400, 200);
        e.paint (bitmap);
        return bitmap;
    };

    const auto rightLouder = pictureOf (-30.0, -20.0);
    rightLouder.keep ("vu-right-louder");
    const auto leftLouder = pictureOf (-20.0, -30.0);
    const auto both = pictureOf (-20.0, -20.0);
    EXPECT_EQ (rightLouder.pixels, leftLouder.pixels);
    EXPECT_EQ (rightLouder.pixels, both.pixels);

    // And the needle stands where -2 VU is on the arc (pivot 200, 247; radius 221), not at -12 VU.
    const auto onNeedle = [&rightLouder] (double fraction) {
        const double a = (fraction * 100.0 - 50.0) * pi / 180.0;
        const int x = static_cast<int> (std::lround (200.0 + 190.0 * std::sin (a))), y = static_cast<int> (std::lround (247.0 - 190.0 * std::cos (a)));
        return anyNear (rightLouder, x - 1, y - 1, x + 2, y + 2, aguja, 60);
    };

    EXPECT_TRUE (onNeedle (fromDecibels (-2.0) / 1.4125375));
    EXPECT_FALSE (onNeedle (fromDecibels (-12.0) / 1.4125375));
}

TEST (ReaperEmbedding, ATruePeakOverFullScaleShowsInTheAlertColour)
{
    // A quarter-rate sine at 45 degrees: samples at 0.707 of its peak, which lies between them.
    for (const double peak : { 1.2, 0.5 })
    {
        SCOPED_TRACE (peak);
        Embedded e;
        e.play (0.5, peak, peak, rate / 4.0, pi / 4.0);
        FakeBitmap bitmap (400, 200);
        ASSERT_EQ (e.paint (bitmap), 1);
        bitmap.keep ("true-peak-" + std::to_string (peak));

        // "TP" is the strip's last item, in the right half of it.
        EXPECT_EQ (anyNear (bitmap, 210, 168, 397, 196, alerta, 60), peak > 1.0);
    }
}

TEST (ReaperEmbedding, AClickShowsTheOneVelmoraOnTheTrackAndOtherwiseNothing)
{
    struct Case
    {
        const char* name;
        std::function<void (FakeReaper&)> setUp;
        std::vector<std::pair<int, int>> shown;
    };

    const std::string velmora = "VST3: Velmora (Torresonante)";
    const Case cases[] = {
        { "among other effects",
          [&] (FakeReaper& r) {
              r.effects = { "VST3: Compressor (Someone)", velmora, "JS: gain" };
          },
          { { 1, 3 } } },
        { "as an input effect",
          [&] (FakeReaper& r) {
              r.effects = { "VST3: Equaliser (Someone)" };
              r.inputEffects = { "VST3: Gate (Someone)", velmora };
          },
          { { 0x1000001, 3 } } },
        { "named in lower case", [] (FakeReaper& r) { r.effects = { "vst3: velmora" }; }, { { 0, 3 } } },
        { "two of them",
          [&] (FakeReaper& r) {
              r.effects = { velmora, "JS: gain", velmora };
          },
          {} },
        { "none", [] (FakeReaper& r) { r.effects = { "VST3: Compressor (Someone)" }; }, {} },
        { "a failing name query", [] (FakeReaper& r) { r.nameQueryFails = true; }, {} },
        { "a missing function", [] (FakeReaper& r) { r.missingFunction = reaper::api::trackFxShow; }, {} },
        { "another missing function", [] (FakeReaper& r) { r.missingFunction = reaper::api::trackFxGetRecCount; }, {} },
        { "no track", [] (FakeReaper& r) { r.hasTrack = false; }, {} },
        { "a host that is not REAPER", [] (FakeReaper& r) { r.answersReaperInterface = false; }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Embedded e (c.setUp);
        ASSERT_NE (e.ui, nullptr);
        EXPECT_EQ (e.send (reaper::leftButtonDown), 1);
        EXPECT_EQ (e.reaper.shown, c.shown);
    }
}
