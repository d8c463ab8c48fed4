#pragma once

#include "DisplaySettings.h"
#include "NeedleDrive.h"
#include "ui/Dial.h"
#include "ui/ReadingElement.h"

#include <array>
#include <functional>

namespace velmora
{

/** The readings as a screen reader meets them: each face, each readout of a single face's strip and
    each true-peak box is a read-only value lying over where it is drawn ("Left VU", "-3.2 VU").
    The values follow the display a few times a second and only when their text changes; a true
    peak that goes over is announced once, when it goes over. Message thread only. */
class SpokenReadings
{
public:
    static constexpr double secondsBetweenUpdates = 0.25;
    static constexpr int maximumReadouts = 4;

    SpokenReadings();

    /** Says a newly lit over; by default through the platform's screen reader. */
    std::function<void (const juce::String&)> announce;

    /** Adds the readings to the panel, in reading order from `firstFocusOrder` on. */
    void addTo (juce::Component& panel, int firstFocusOrder);

    /** Lays the readings over the faces, their strips and the true-peak boxes of this layout. */
    void layOut (const DisplaySettings& settings, const std::array<Dial, 2>& faces, const std::array<juce::Rectangle<int>, 2>& truePeakBoxes);

    /** One refresh tick: announces a newly lit over at once, and updates the values when their time
        has come. `singleFace` is face 0 as just fed, whose readouts the strip's readings say. */
    void tick (double now, const DisplaySettings& settings, const NeedleDrive& drive, const Dial& singleFace);

    /** Updates every title and value at the next tick, whatever the time (the layout or the
        language changed). */
    void updateAtNextTick() noexcept { nextUpdate = 0.0; }

    /** Updates every title and value now (the language was switched). */
    void update (const DisplaySettings& settings, const NeedleDrive& drive, const Dial& singleFace);

    ReadingElement& face (int index) noexcept { return faces[static_cast<size_t> (index)]; }
    ReadingElement& truePeak (int index) noexcept { return truePeaks[static_cast<size_t> (index)]; }
    ReadingElement& readout (int index) noexcept { return readouts[static_cast<size_t> (index)]; }

private:
    std::array<ReadingElement, 2> faces;
    std::array<ReadingElement, maximumReadouts> readouts;
    std::array<ReadingElement, 2> truePeaks;
    double nextUpdate = 0.0;
    bool overLit[3] {}; // by display channel: left, right, mid

    void announceNewOvers (const DisplaySettings& settings, const NeedleDrive& drive);
};

} // namespace velmora
