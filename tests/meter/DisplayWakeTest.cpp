// How often the audio thread tells a host that its drawing of the meter has news: 30 times a second
// while the readings move and for a while after, never more, whatever the block size and rate, and
// not at all once a track's needles have come to rest.

#include "meter/DisplayWake.h"
#include "meter/MeterEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace velmora;

namespace
{
struct Counter
{
    int calls = 0;
    static void count (void* self) { ++static_cast<Counter*> (self)->calls; }
};

/** A meter fed in blocks, with a wake connected to a counter. */
struct Track
{
    explicit Track (double sampleRate, int blockSize) : rate (sampleRate), block (blockSize), left (static_cast<size_t> (blockSize)), right (left)
    {
        engine.prepare (rate);
        wake.prepare (rate);
        wake.connect (&Counter::count, &counter);
    }

    /** Calls made while playing `seconds` of a 1 kHz sine of a peak amplitude (0 for silence). */
    int play (double seconds, double amplitude)
    {
        const int before = counter.calls;

        for (long start = 0; start < static_cast<long> (seconds * rate); start += block)
        {
            for (size_t n = 0; n < left.size(); ++n, ++position)
                left[n] = right[n] = static_cast<float> (amplitude * std::sin (2.0 * 3.141592653589793 * 1000.0 * static_cast<double> (position) / rate));

            engine.process (left.data(), right.data(), block);
            engine.publish (snapshot);
            wake.afterBlock (snapshot, block);
        }

        return counter.calls - before;
    }

    double rate;
    int block;
    long position = 0;
    std::vector<float> left, right;
    MeterEngine engine;
    MeterSnapshot snapshot;
    DisplayWake wake;
    Counter counter;
};
} // namespace

TEST (DisplayWake, ThirtyTimesASecondWhileTheReadingsMoveAtAnyRateAndBlockSize)
{
    struct Case
    {
        double rate;
        int block;
        int low, high; // calls in 2 s of tone
    };
    const Case cases[] = {
        { 48000.0, 480, 59, 60 },  { 48000.0, 64, 59, 60 },  { 44100.0, 512, 55, 60 },
        { 96000.0, 1024, 58, 60 }, { 192000.0, 32, 59, 60 }, { 48000.0, 4096, 23, 24 }, // one per block: blocks are longer than 1/30 s
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz in blocks of " << c.block);
        Track track (c.rate, c.block);
        const int calls = track.play (2.0, 0.5);
        EXPECT_GE (calls, c.low);
        EXPECT_LE (calls, c.high);
    }
}

TEST (DisplayWake, SilenceStopsTheCallsOnceTheNeedlesRestAndSoundStartsThemAgain)
{
    Track track (48000.0, 480);
    track.play (1.0, 0.5);

    // The needles fall after the tone stops, and the calls go on while ghosts and holds could
    // still be falling; then nothing moves and nothing is called.
    EXPECT_GE (track.play (0.5, 0.0), 14);
    track.play (20.0, 0.0);
    EXPECT_EQ (track.play (5.0, 0.0), 0);

    EXPECT_GE (track.play (1.0, 0.1), 29);
}

TEST (DisplayWake, ASteadyToneComesToRestOnceTheLoudnessHasSettled)
{
    // The quasi-peak needles ripple between the tone's peaks by less than any display can show.
    Track track (48000.0, 480);
    track.play (5.0 + DisplayWake::lingerSeconds, 0.25);
    EXPECT_EQ (track.play (2.0, 0.25), 0);
}

TEST (DisplayWake, NothingIsCalledWithoutAHostFunction)
{
    Track track (48000.0, 480);
    track.wake.connect (nullptr, &track.counter);
    EXPECT_EQ (track.play (1.0, 0.5), 0);
}
