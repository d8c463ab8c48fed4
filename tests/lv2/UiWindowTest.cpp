// The plug-in's window as Ardour, jalv and most Linux hosts load it, through suil: embedded in a
// window of the host's, driven by its idle interface, while instances play on audio threads and
// their inline displays are drawn from workers. Windows are opened and closed over and over, some
// closed with a change their UI made still on its way to the plug-in, some instances removed with
// their window open. VELMORA_LV2_WINDOW_CYCLES sets how many cycles (a long run: hundreds).

#include "UiHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <memory>
#include <vector>

using namespace velmora::lv2_host;

namespace
{
int cyclesAsked()
{
    const char* text = std::getenv ("VELMORA_LV2_WINDOW_CYCLES");
    const int asked = text != nullptr ? std::atoi (text) : 0;
    return asked > 0 ? asked : 24;
}

/** The host's window loop for a while: each open window's idle every 10 ms. */
void turn (std::vector<std::unique_ptr<PluginWindow>>& windows, int times)
{
    for (int t = 0; t < times; ++t)
    {
        for (auto& window : windows)
            if (window != nullptr)
                window->idle();

        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}
}

TEST (Lv2Window, WindowsOpenAndCloseOverAndOverWhileInstancesPlay)
{
    const World world;
    ASSERT_NE (world.plugin(), nullptr);
    Display* display = openHostDisplay();
    ASSERT_NE (display, nullptr);

    constexpr size_t instanceCount = 3;
    std::vector<std::unique_ptr<PlayingInstance>> playing;
    for (size_t i = 0; i < instanceCount; ++i)
        playing.push_back (std::make_unique<PlayingInstance> (world));

    const int cycles = std::max (8, cyclesAsked());
    std::vector<long> resident; // after each cycle, in kB
    int writes = 0, events = 0, removed = 0, closedInFlight = 0, blocks = 0, pictures = 0, messages = 0;

    for (int cycle = 0; cycle <= cycles; ++cycle)
    {
        std::vector<std::unique_ptr<PluginWindow>> windows;
        for (auto& p : playing)
        {
            windows.push_back (std::make_unique<PluginWindow> (world, display, *p));
            ASSERT_TRUE (windows.back()->isOpen()) << "cycle " << cycle;
        }

        // The host's automation moves a parameter of every instance while the windows are open.
        for (auto& p : playing)
            p->automate ("ppm_type", static_cast<float> (cycle % 3));

        turn (windows, 15);

        // A click on a mode button (VU, PPM, LUFS in turn), and the window closed as soon as its
        // UI has taken it, before the plug-in has told the host of the change.
        if (cycle % 2 == 1)
        {
            auto& first = windows.front();
            const int told = playing.front()->messagesFromPlugin();
            first->click (268 + 52 * (cycle / 2 % 3), 20);

            for (int t = 0; t < 50 && playing.front()->messagesFromPlugin() == told; ++t)
            {
                first->idle();
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }

            writes += first->writesFromUi();
            events += first->eventsToUi();
            first.reset();
            ++closedInFlight;
        }

        // An instance removed with its window open, as when its track is deleted: the host stops
        // its audio, closes the window and frees it at once; a new one takes its place.
        if (cycle % 4 == 2)
        {
            playing.back()->stop();
            blocks += playing.back()->blocksRun();
            pictures += playing.back()->picturesDrawn();
            messages += playing.back()->messagesFromPlugin();
            windows.back().reset();
            playing.back() = std::make_unique<PlayingInstance> (world);
            ASSERT_TRUE (playing.back()->isReady());
            ++removed;
        }

        turn (windows, 5);

        resident.push_back (residentKilobytes());

        for (auto& window : windows)
            if (window != nullptr)
            {
                writes += window->writesFromUi();
                events += window->eventsToUi();
            }
    }

    // Resident memory in the third quarter of the run and in the last, each the mean of its cycles:
    // the caches fill in the first cycles, and after them nothing may grow.
    const auto meanOf = [&resident] (size_t from, size_t to) {
        double sum = 0.0;
        for (size_t i = from; i < to; ++i)
            sum += static_cast<double> (resident[i]);
        return sum / static_cast<double> (to - from);
    };
    const size_t n = resident.size();
    const double third = meanOf (n / 2, 3 * n / 4), last = meanOf (3 * n / 4, n);
    for (auto& p : playing)
    {
        blocks += p->blocksRun();
        pictures += p->picturesDrawn();
        messages += p->messagesFromPlugin();
    }

    std::printf ("%d cycles of %zu windows: %d closed with a change in flight, %d instances removed with their window open; %d messages from the "
                 "plug-ins (%d given to open windows), %d writes from the UIs; %d blocks, %d inline pictures; resident memory %ld kB after the first "
                 "cycle, %.0f kB in the third quarter of the run, %.0f kB in the last (%.1f kB a cycle between them)\n",
                 cycles, instanceCount, closedInFlight, removed, messages, events, writes, blocks, pictures, resident.front(), third, last,
                 (last - third) / (static_cast<double> (n) / 4.0));

    // The UI sets the parameters through instance access; the plug-in tells the host of each
    // change on its atom output, which the host hands to the open windows.
    EXPECT_GT (messages, 0) << "the clicks never changed a parameter";
    EXPECT_GT (events, 0);
    EXPECT_GT (pictures, 0);
    EXPECT_LT (last - third, 1024.0) << "resident memory grows from cycle to cycle";

    playing.clear();
    closeHostDisplay (display);
}
