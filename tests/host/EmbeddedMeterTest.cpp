// The compact meter a host draws in its track panels: its frame times, its own reader slot, and how
// its strip fits a narrowing width.

#include "host/ProcessorPanel.h"
#include "editor/VelmoraContent.h"
#include "host/EmbeddedMeter.h"
#include "meter/NeedleModel.h"
#include "processor/VelmoraAudioProcessor.h"
#include "support/Pictures.h"
#include "support/UserFixture.h"
#include "ui/FaceLayers.h"

#include <cmath>

using namespace velmora;
using namespace velmora::test;

namespace
{
using EmbeddedMeter = FreshUser;

/** A stereo processor at 48 kHz. */
std::unique_ptr<VelmoraAudioProcessor> preparedProcessor()
{
    auto processor = std::make_unique<VelmoraAudioProcessor>();
    processor->prepareToPlay (48000.0, 480);
    return processor;
}

void play (VelmoraAudioProcessor& processor, double seconds, double amplitude)
{
    juce::AudioBuffer<float> buffer (2, 480);
    juce::MidiBuffer midi;
    static double phase = 0.0;

    for (int block = 0; block < static_cast<int> (seconds * 100.0); ++block)
    {
        for (int n = 0; n < 480; ++n, phase += 2.0 * juce::MathConstants<double>::pi * 1000.0 / 48000.0)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, n, static_cast<float> (amplitude * std::sin (phase)));

        processor.processBlock (buffer, midi);
    }
}

void paintAt (VelmoraAudioProcessor& processor, double now)
{
    juce::Image image (juce::Image::ARGB, 200, 100, true, juce::SoftwareImageType());
    paintEmbeddedMeter (processor, image, 1.0f, now);
}
} // namespace

TEST_F (EmbeddedMeter, AfterALongPauseTheGhostFallsForOneFifthOfASecondAndABackwardClockHoldsIt)
{
    auto processor = preparedProcessor();
    auto& state = processor->embeddedState;

    // A -20 dBFS tone (-2 VU at the default calibration) leaves the ghost on its highest point.
    play (*processor, 1.0, std::pow (10.0, -20.0 / 20.0));
    paintAt (*processor, 20.0);
    EXPECT_EQ (state.lastPaintTime, 20.0);
    const double top = state.ghosts[2].level;
    ASSERT_GT (top, 0.5);

    // Silence long enough for the needle to rest; the hold (1 s) has long run out by the next
    // paint, 480 s later: the ghost falls for 0.2 s only, one bounded step, not a leap.
    play (*processor, 5.0, 0.0);
    paintAt (*processor, 500.0);
    NeedleState fall { top, 0.0 };
    const double afterOneStep = stepNeedleInStableSteps (fall, 0.0, 0.2);
    EXPECT_NEAR (state.ghosts[2].level, afterOneStep, 1e-6);
    EXPECT_GT (state.ghosts[2].level, 0.0);

    // A clock that runs backwards lets no time pass.
    paintAt (*processor, 400.0);
    EXPECT_NEAR (state.ghosts[2].level, afterOneStep, 1e-6);
    EXPECT_EQ (state.lastPaintTime, 400.0);
}

TEST_F (EmbeddedMeter, ThePluginWindowAndTheEmbeddedMeterKeepTheirOwnPeaks)
{
    auto processor = preparedProcessor();
    PluginPanel window (*processor);
    double now = 100.0;
    window.clock = [&now] { return now; };
    window.tick();

    // A burst, then quiet: each display sees the burst's peak through its own slot, however many
    // times the other has looked in between.
    play (*processor, 0.5, 0.5);
    play (*processor, 0.2, 0.01);

    for (int i = 0; i < 5; ++i)
        paintAt (*processor, 50.0 + 0.03 * i);

    window.tick();
    EXPECT_GT (window.needleDrive().channel (2).heldTruePeak, 0.49);
    EXPECT_GT (processor->embeddedState.truePeaks[2].value, 0.49);

    // And the window's ticks leave the embedded meter's peak for it to take.
    play (*processor, 0.2, 0.8);

    for (int i = 0; i < 5; ++i)
    {
        now += 0.016;
        window.tick();
    }

    processor->embeddedState.truePeaks[2] = {};
    paintAt (*processor, 60.0);
    EXPECT_GT (processor->embeddedState.truePeaks[2].value, 0.79);
}

TEST_F (EmbeddedMeter, ANarrowingStripDropsLabelsThenShrinksThenDropsTheMiddleThenAllButTheFirst)
{
    const std::vector<EmbeddedStripItem> items { { "S", "-23.4", juce::Colours::white },
                                                 { "I", "-24.1", juce::Colours::white },
                                                 { "TP", "-1.2", juce::Colours::white } };

    // From wide to narrow, the fit only ever moves forward through these stages.
    enum Stage
    {
        everything,
        withoutLabels,
        smallerValues,
        withoutMiddle,
        firstOnly
    };

    Stage stage = everything;
    std::vector<bool> seen (5, false);

    for (float width = 400.0f; width >= 10.0f; width -= 1.0f)
    {
        const auto fit = fitEmbeddedStrip (items, 30.0f, width);
        Stage now = everything;

        if (fit.items.size() == 1)
            now = firstOnly;
        else if (fit.items.size() == 2)
            now = withoutMiddle;
        else if (fit.valueHeight < juce::jlimit (9.0f, 18.0f, 0.72f * 30.0f))
            now = smallerValues;
        else if (! fit.labels)
            now = withoutLabels;

        ASSERT_GE (now, stage) << "at " << width << " px";
        stage = now;
        seen[static_cast<size_t> (now)] = true;

        if (now >= withoutMiddle)
        {
            EXPECT_EQ (fit.valueHeight, 9.0f) << width;
            EXPECT_EQ (fit.items.front().label, "S");
            EXPECT_EQ (fit.items.size() == 2 ? fit.items.back().label : juce::String ("S"), now == withoutMiddle ? "TP" : "S");
        }

        if (now >= withoutLabels)
        {
            EXPECT_FALSE (fit.labels) << width;
        }
    }

    for (size_t s = 0; s < seen.size(); ++s)
        EXPECT_TRUE (seen[s]) << "stage " << s;
}

TEST_F (EmbeddedMeter, EveryPixelIsPaintedAnewWhateverThePictureHeld)
{
    // Hosts hand the same picture back paint after paint, with the last paint still in it: nothing
    // of what it held may show, at whole and fractional scales, with and without a scale on the face.
    auto processor = preparedProcessor();
    struct Case
    {
        int width, height;
        float scale;
        int meter; // 0 VU, 2 LUFS
    };
    const Case cases[] = { { 200, 100, 1.0f, 0 }, { 400, 200, 2.0f, 2 }, { 300, 150, 1.5f, 0 }, { 40, 20, 1.0f, 2 }, { 251, 125, 1.25f, 2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height << " at " << c.scale << "x, meter " << c.meter);
        auto* meter = processor->parameters.getParameter ("meter");
        meter->setValueNotifyingHost (meter->convertTo0to1 (static_cast<float> (c.meter)));
        FaceLayers layers;

        const auto paintOver = [&] (juce::Colour held) {
            juce::Image image (juce::Image::ARGB, c.width, c.height, false, juce::SoftwareImageType());
            image.clear (image.getBounds(), held);
            paintEmbeddedMeter (*processor, image, c.scale, 1.0, &layers);
            return image;
        };

        EXPECT_EQ (comparePictures (paintOver (juce::Colours::magenta), paintOver (juce::Colours::lime)).differing, 0);
    }
}
