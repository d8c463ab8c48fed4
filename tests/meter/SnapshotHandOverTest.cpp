// The snapshot crossing from the audio thread to the displays while both run: the engine publishing
// block after block on one thread while a reader of each slot takes its peaks on two others.
// scripts/test also runs this under the thread sanitizer.

#include "meter/MeterEngine.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace velmora;
using namespace velmora::test;

TEST (SnapshotHandOver, EveryTakeIsAPublishedPeakAndTheLargestIsNeverLost)
{
    constexpr int blocks = 3000, blockLength = 64;
    MeterEngine engine;
    MeterSnapshot snapshot;
    engine.prepare (48000.0);

    std::vector<float> published; // the left true peak of each block, as it is published
    published.reserve (blocks);
    std::atomic<bool> done { false };

    std::thread audio ([&] {
        std::vector<float> x (blockLength);

        for (int b = 0; b < blocks; ++b)
        {
            // A tone swelling and fading from block to block.
            const double amplitude = 0.05 + 0.9 * std::abs (std::sin (0.013 * b));

            for (int n = 0; n < blockLength; ++n)
                x[static_cast<size_t> (n)] = static_cast<float> (amplitude * std::sin (2.0 * pi * 1000.0 * (b * blockLength + n) / 48000.0));

            engine.process (x.data(), x.data(), blockLength);
            published.push_back (static_cast<float> (engine.getResults (0).truePeakMax));
            engine.publish (snapshot);
        }

        done = true;
    });

    struct Reader
    {
        std::vector<float> takes;
        std::vector<float> loudness;
    };
    Reader readers[readerSlotCount];

    const auto read = [&] (int slot) {
        auto& reader = readers[slot];

        while (! done.load())
        {
            reader.takes.push_back (takePeak (snapshot.channels[0].truePeak[slot]));
            reader.loudness.push_back (snapshot.shortTerm.load());
            std::this_thread::yield();
        }
    };

    std::thread window (read, editorReader), hostMeter (read, embeddedReader);
    audio.join();
    window.join();
    hostMeter.join();

    const float largest = *std::max_element (published.begin(), published.end());

    for (int slot = 0; slot < readerSlotCount; ++slot)
    {
        SCOPED_TRACE (slot);
        auto& reader = readers[slot];
        reader.takes.push_back (takePeak (snapshot.channels[0].truePeak[slot])); // what came after its last take

        for (float take : reader.takes)
            ASSERT_TRUE (take == 0.0f || std::find (published.begin(), published.end(), take) != published.end()) << take;

        EXPECT_EQ (*std::max_element (reader.takes.begin(), reader.takes.end()), largest);

        for (float value : reader.loudness)
            ASSERT_TRUE (value >= -100.0f && value < 10.0f) << value;
    }
}
