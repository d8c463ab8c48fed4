#pragma once

#include "host/ProcessorPanel.h"
#include "editor/VelmoraEditor.h"
#include "processor/VelmoraAudioProcessor.h"
#include "support/UserFixture.h"
#include "prefs/TipsChoice.h"

namespace velmora::test
{

/** A processor playing at 48 kHz and a content panel whose clock the test drives. */
class EditorFixture : public FreshUser
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr double tickSeconds = 0.016;

    void SetUp() override
    {
        FreshUser::SetUp();
        forgetTips();
        useLanguageForThisProcess (true);
        prepare (2);
    }

    void TearDown() override
    {
        openWindow.reset();
        content.reset();
        processor.reset();
        forgetTips();
        FreshUser::TearDown();
    }

    /** A fresh processor with one or two channels, and a content panel on it. */
    void prepare (int channels)
    {
        openWindow.reset();
        content.reset();
        processor = std::make_unique<VelmoraAudioProcessor>();
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        processor->setBusesLayout (layout);
        processor->prepareToPlay (rate, 768);
        content = std::make_unique<PluginPanel> (*processor);
        content->clock = [this] { return now; };
    }

    /** A fresh stereo processor and panel in a meter mode (0 VU, 1 PPM, 2 LUFS) with a PPM type. */
    void prepareMode (int meter, int ppmType)
    {
        prepare (2);
        setParameter ("meter", static_cast<float> (meter));
        setParameter ("ppm_type", static_cast<float> (ppmType));
    }

    void setParameter (const char* id, float plainValue)
    {
        auto* p = processor->parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    /** Plays a 1 kHz sine (peak amplitudes per channel) for some seconds, ticking every 16 ms. */
    void play (double seconds, double left, double right = -1.0)
    {
        const int perTick = static_cast<int> (rate * tickSeconds);
        const int channels = processor->getTotalNumInputChannels();
        juce::AudioBuffer<float> buffer (channels, perTick);
        juce::MidiBuffer midi;

        for (double t = 0.0; t < seconds - 1e-9; t += tickSeconds)
        {
            for (int n = 0; n < perTick; ++n)
            {
                const double s = std::sin (phase);
                phase += 2.0 * juce::MathConstants<double>::pi * 1000.0 / rate;
                buffer.setSample (0, n, static_cast<float> (left * s));
                if (channels > 1)
                    buffer.setSample (1, n, static_cast<float> ((right < 0.0 ? left : right) * s));
            }

            processor->processBlock (buffer, midi);
            tick();
        }
    }

    void tick (double seconds = tickSeconds)
    {
        now += seconds;
        panel().tick();
    }

    /** Opens the whole window on the desktop in place of the bare panel, on the same clock. */
    void openEditor()
    {
        content.reset(); // one display reads the processor's peaks
        openWindow = std::make_unique<PluginEditor> (*processor);
        openWindow->getContent().clock = [this] { return now; };
        openWindow->addToDesktop (0);
        openWindow->setVisible (true);
    }

    /** The panel the ticks drive: the window's when one is open. */
    VelmoraContent& panel() { return openWindow != nullptr ? openWindow->getContent() : *content; }

    static double dbfs (double level) { return std::pow (10.0, level / 20.0); }

    std::unique_ptr<VelmoraAudioProcessor> processor;
    std::unique_ptr<VelmoraContent> content;
    std::unique_ptr<VelmoraEditor> openWindow;
    double now = 100.0;
    double phase = 0.0;
};

} // namespace velmora::test
