// One refresh tick of the plug-in window plus the painting it causes, in each mode, at 1x and 2x
// (the same program times the compact meter hosts draw in their track panels): what the tick asks
// to repaint is painted, as the window's peer paints it, and also the whole window, for reference.
// The window must keep this well under its 16 ms frame.

#include "host/ProcessorPanel.h"
#include "editor/VelmoraEditor.h"
#include "processor/VelmoraAudioProcessor.h"
#include "themes/CurrentTheme.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;

/** Collects the areas the window and its children ask to repaint, as a window's peer does. */
struct RepaintedAreas : juce::CachedComponentImage
{
    juce::RectangleList<int> areas;

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return false; }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        return true;
    }
    void releaseResources() override {}
};
constexpr int blockPerTick = 768; // 16 ms at 48 kHz

struct Scene
{
    const char* mode; // parameter "meter": 0 VU, 1 PPM, 2 LUFS
    int meter;
    int needles; // 0 stereo (two faces), 1 mono (one face)
};

void tickAndPaint (benchmark::State& state, const Scene& scene, bool wholeWindow)
{
    const double scale = static_cast<double> (state.range (0)) / 100.0;

    velmora::VelmoraAudioProcessor processor;
    processor.prepareToPlay (rate, blockPerTick);

    for (auto [id, value] :
         { std::pair<const char*, int> { "meter", scene.meter }, { "mode", scene.needles }, { "ppm_mode", scene.needles }, { "lufs_m", 1 }, { "lufs_i", 1 } })
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (static_cast<float> (value)));
    }

    velmora::PluginEditor editor (processor);
    editor.setSize (juce::roundToInt (640 * scale), juce::roundToInt (360 * scale));
    double now = 1.0;
    editor.getContent().clock = [&now] { return now; };

    // An opaque window's peer paints into a picture without alpha.
    juce::Image image (editor.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    auto* repainted = new RepaintedAreas();
    editor.setCachedComponentImage (repainted);
    editor.setVisible (true); // its repaints reach the collector (it is on no screen)
    juce::AudioBuffer<float> buffer (2, blockPerTick);
    juce::MidiBuffer midi;
    double phase = 0.0;
    int tick = 0;

    for (auto _ : state)
    {
        // A level that moves every tick, so every needle and number changes.
        state.PauseTiming();
        const double amplitude = 0.05 + 0.2 * (1.0 + std::sin (tick++ * 0.2));
        for (int n = 0; n < blockPerTick; ++n, phase += 0.13)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, n, static_cast<float> (amplitude * std::sin (phase + c)));
        processor.processBlock (buffer, midi);
        now += 0.016;
        state.ResumeTiming();

        repainted->areas.clear();
        editor.getContent().tick();
        juce::Graphics g (image);

        if (! wholeWindow)
            g.reduceClipRegion (repainted->areas);

        editor.paintEntireComponent (g, true);
    }

    state.counters["ms_per_tick"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["share_of_16ms"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * 16e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void vuTwoFaces (benchmark::State& s) { tickAndPaint (s, { "VU", 0, 0 }, false); }
void vuOneFace (benchmark::State& s) { tickAndPaint (s, { "VU", 0, 1 }, false); }
void ppmTwoFaces (benchmark::State& s) { tickAndPaint (s, { "PPM", 1, 0 }, false); }
void ppmOneFace (benchmark::State& s) { tickAndPaint (s, { "PPM", 1, 1 }, false); }
void lufs (benchmark::State& s) { tickAndPaint (s, { "LUFS", 2, 0 }, false); }
void vuTwoFacesWholeWindow (benchmark::State& s) { tickAndPaint (s, { "VU", 0, 0 }, true); }
}

// Argument: the window's scale in percent.
BENCHMARK (vuTwoFaces)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond)->MinTime (0.5);
BENCHMARK (vuOneFace)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond)->MinTime (0.5);
BENCHMARK (ppmTwoFaces)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond)->MinTime (0.5);
BENCHMARK (ppmOneFace)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond)->MinTime (0.5);
BENCHMARK (lufs)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond)->MinTime (0.5);
BENCHMARK (vuTwoFacesWholeWindow)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond)->MinTime (0.5);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    velmora::useThemeForThisProcess ({}); // the default theme, whatever this user chose
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
