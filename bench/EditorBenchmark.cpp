// One refresh tick of the plug-in window plus the painting it causes, in each mode, at 1x and 2x
// (the same program times the compact meter hosts draw in their track panels).
// The window must keep this well under its 16 ms frame.

#include "editor/VelmoraEditor.h"
#include "processor/VelmoraAudioProcessor.h"
#include "themes/LivePalette.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockPerTick = 768; // 16 ms at 48 kHz

struct Scene
{
    const char* mode; // parameter "meter": 0 VU, 1 PPM, 2 LUFS
    int meter;
    int needles; // 0 stereo (two faces), 1 mono (one face)
};

void tickAndPaint (benchmark::State& state, const Scene& scene)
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

    velmora::VelmoraEditor editor (processor);
    editor.setSize (juce::roundToInt (640 * scale), juce::roundToInt (360 * scale));
    double now = 1.0;
    editor.getContent().clock = [&now] { return now; };

    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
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

        editor.getContent().tick();
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
    }

    state.counters["ms_per_tick"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["share_of_16ms"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * 16e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void vuTwoFaces (benchmark::State& s) { tickAndPaint (s, { "VU", 0, 0 }); }
void vuOneFace (benchmark::State& s) { tickAndPaint (s, { "VU", 0, 1 }); }
void ppmTwoFaces (benchmark::State& s) { tickAndPaint (s, { "PPM", 1, 0 }); }
void ppmOneFace (benchmark::State& s) { tickAndPaint (s, { "PPM", 1, 1 }); }
void lufs (benchmark::State& s) { tickAndPaint (s, { "LUFS", 2, 0 }); }
}

// Argument: the window's scale in percent.
BENCHMARK (vuTwoFaces)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond)->MinTime (0.5);
BENCHMARK (vuOneFace)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond)->MinTime (0.5);
BENCHMARK (ppmTwoFaces)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond)->MinTime (0.5);
BENCHMARK (ppmOneFace)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond)->MinTime (0.5);
BENCHMARK (lufs)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond)->MinTime (0.5);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    velmora::setBaseThemeFlag (0); // the default theme, whatever this user chose
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
