/*
 * Mirrors the meter display in components that a screen reader can visit, and announces true peaks
 * that go over full scale. addTo attaches them hidden, layOut places and shows those the current
 * layout needs, and tick refreshes their texts. Announcements are checked on every tick, texts
 * only at intervals. A single face reads channel 2, two faces read channels 0 and 1. The strip's
 * texts come from the dial's own readouts, so these must be up to date before tick runs.
 */
#include "SpokenReadings.h"
#include "Readouts.h"
#include "SpokenTexts.h"

namespace velmora
{

namespace
{
    juce::String truePeakValue (double held)
    {
        const auto value = SpokenTexts::value (ReadoutTexts::truePeak (held), "dBTP");
        // The over state is added in words, since the readout otherwise marks it only by colour.
        return ReadoutTexts::isOver (held) ? value + ", " + SpokenTexts::over() : value;
    }

    /** A face's main reading; on two faces, which have no strip, with its held level. */
    juce::String faceValue (const DisplaySettings& s, const ChannelDisplay& d, const LoudnessReadings& loudness)
    {
        if (s.meter == MeterMode::lufs)
            return SpokenTexts::value (ReadoutTexts::loudness (loudness.shortTerm), "LUFS");

        const juce::String unit = s.meter == MeterMode::vu ? "VU" : "dB";
        const auto value = SpokenTexts::value (ReadoutTexts::level (d.level), unit);

        // Under a single face the held level has its own readout, so it is not repeated here.
        if (s.singleFace || s.holdIndex == 0)
            return value;

        return value + ", " + SpokenTexts::held() + " " + SpokenTexts::value (ReadoutTexts::level (d.heldLevel), unit);
    }

    void announceOnPlatform (const juce::String& text)
    {
        juce::AccessibilityHandler::postAnnouncement (text, juce::AccessibilityHandler::AnnouncementPriority::high);
    }
}

// Installs the platform announcer as the default; announceNewOvers checks that one is set before
// calling it.
SpokenReadings::SpokenReadings() : announce (announceOnPlatform) {}

void SpokenReadings::addTo (juce::Component& panel, int firstFocusOrder)
{
    int order = firstFocusOrder;

    // Reading order: the faces left to right, the strip under a single face, the true-peak boxes.
    for (auto* reading : { &faces[0], &faces[1], &readouts[0], &readouts[1], &readouts[2], &readouts[3], &truePeaks[0], &truePeaks[1] })
    {
        // Takes eight consecutive focus orders: starting at 5, the last box gets 12. The start
        // must be above 0, which JUCE treats as no explicit order.
        reading->setExplicitFocusOrder (order++);
        panel.addChildComponent (*reading);
    }
}

void SpokenReadings::layOut (const DisplaySettings& s, const std::array<Dial, 2>& dials, const std::array<juce::Rectangle<int>, 2>& truePeakBoxes)
{
    // A count of 0 means two faces, and then every readout is hidden below.
    const int readoutCount = s.singleFace ? SpokenTexts::readoutTitles (s.face()).size() : 0; // a single face's strip

    for (size_t k = 0; k < faces.size(); ++k)
    {
        const auto area = dials[k].getBounds();
        const auto geometry = DialPicture::Geometry::full (static_cast<float> (area.getWidth()), static_cast<float> (area.getHeight()), readoutCount > 0);
        // Only the face part of the dial is covered, leaving the strip beneath to the readouts.
        faces[k].setBounds (area.withHeight (juce::roundToInt (geometry.faceHeight)));
        faces[k].setVisible (dials[k].isVisible());

        truePeaks[k].setBounds (truePeakBoxes[k]);
        truePeaks[k].setVisible (! truePeakBoxes[k].isEmpty());
    }

    // Depends on the loop above having set the first face's height.
    const auto strip = dials[0].getBounds().withTrimmedTop (faces[0].getHeight());

    for (int i = 0; i < maximumReadouts; ++i)
    {
        auto& reading = readouts[static_cast<size_t> (i)];
        reading.setVisible (i < readoutCount);

        if (i < readoutCount)
        {
            // Each edge is computed from the full width, so neighbours meet without gaps: 100
            // pixels in three give edges 0, 33, 66 and 100.
            const int left = strip.getX() + strip.getWidth() * i / readoutCount;
            const int right = strip.getX() + strip.getWidth() * (i + 1) / readoutCount;
            reading.setBounds (left, strip.getY(), right - left, strip.getHeight());
        }
    }
}

void SpokenReadings::tick (double now, const DisplaySettings& s, const NeedleDrive& drive, const Dial& singleFace)
{
    // Runs before the interval check, so an over is announced without waiting for the next text
    // update.
    announceNewOvers (s, drive);

    if (now < nextUpdate)
        return;

    // Counted from now, so a stall is followed by one update, not a burst.
    nextUpdate = now + secondsBetweenUpdates;
    update (s, drive, singleFace);
}

void SpokenReadings::update (const DisplaySettings& s, const NeedleDrive& drive, const Dial& singleFace)
{
    const auto mode = s.face();

    if (! s.singleFace)
    {
        for (int k = 0; k < 2; ++k)
        {
            faces[static_cast<size_t> (k)].show (SpokenTexts::faceTitle (mode, k), faceValue (s, drive.channel (k), drive.loudness()));
            truePeaks[static_cast<size_t> (k)].show (SpokenTexts::truePeakTitle (k), truePeakValue (drive.channel (k).heldTruePeak));
        }

        return;
    }

    const auto& mid = drive.channel (2);
    faces[0].show (SpokenTexts::faceTitle (mode, 2), faceValue (s, mid, drive.loudness()));

    const auto titles = SpokenTexts::readoutTitles (mode);
    const auto& shown = singleFace.getReadouts();

    // Stops at the shorter of the two lists, so a dial with no readouts yet leaves the old texts.
    for (size_t i = 0; i < shown.size() && i < readouts.size(); ++i)
    {
        const bool truePeakReadout = shown[i].unit == "dBTP";
        // The true peak is rebuilt from the held value to include the over wording, which the
        // dial's text lacks.
        readouts[i].show (titles[static_cast<int> (i)],
                          truePeakReadout ? truePeakValue (mid.heldTruePeak) : SpokenTexts::value (shown[i].value, shown[i].unit));
    }
}

void SpokenReadings::announceNewOvers (const DisplaySettings& s, const NeedleDrive& drive)
{
    for (int k = 0; k < 3; ++k)
    {
        const bool shown = s.singleFace ? k == 2 : k < 2;
        const double held = drive.channel (k).heldTruePeak;
        const bool over = shown && ReadoutTexts::isOver (held);

        // Announces only the change to over; a peak that stays over is not repeated until it has
        // dropped back.
        if (over && ! overLit[k] && announce)
            announce (SpokenTexts::truePeakTitle (k) + ": " + truePeakValue (held));

        // A hidden channel is stored as not over, so one already over is announced when a layout
        // change brings it into view.
        overLit[k] = over;
    }
}

} // namespace velmora
