// One paint of the compact meter a host draws in its track panels, at two sizes in each mode. A host
// may paint every track's meter 30 times a second: the figure that matters is how many tracks one
// core can keep up with.

#include "host/EmbeddedMeter.h"
#include "processor/VelmoraAudioProcessor.h"
#include "ui/FaceLayers.h"
#include "ui/SoftwareImage.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockPerPaint = 1600; // 1/30 s at 48 kHz

void paintEmbedded (benchmark::State& state, int meter)
{
    const auto width = static_cast<int> (state.range (0)), height = width / 2;

    velmora::VelmoraAudioProcessor processor;
    processor.prepareToPlay (rate, blockPerPaint);
    auto* p = processor.parameters.getParameter ("meter");
    p->setValueNotifyingHost (p->convertTo0to1 (static_cast<float> (meter)));

    juce::Image image;
    velmora::FaceLayers layers; // as the hosts' paints keep it
    juce::AudioBuffer<float> buffer (2, blockPerPaint);
    juce::MidiBuffer midi;
    double phase = 0.0, now = 1.0;
    int paint = 0;

    for (auto _ : state)
    {
        // A level that moves every paint, so the needle, its ghost and the numbers all change.
        state.PauseTiming();
        const double amplitude = 0.05 + 0.2 * (1.0 + std::sin (paint++ * 0.2));
        for (int n = 0; n < blockPerPaint; ++n, phase += 0.13)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, n, static_cast<float> (amplitude * std::sin (phase + c)));
        processor.processBlock (buffer, midi);
        now += 1.0 / 30.0;
        state.ResumeTiming();

        velmora::prepareSoftwareImage (image, width, height); // as the hosts do before each paint
        velmora::paintEmbeddedMeter (processor, image, 1.0f, now, &layers);
    }

    const auto paints = static_cast<double> (state.iterations());
    state.counters["ms_per_paint"] = benchmark::Counter (paints * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["tracks_per_core_at_30Hz"] = benchmark::Counter (paints / 30.0, benchmark::Counter::kIsRate);
}

void embeddedVu (benchmark::State& s) { paintEmbedded (s, 0); }
void embeddedPpm (benchmark::State& s) { paintEmbedded (s, 1); }
void embeddedLufs (benchmark::State& s) { paintEmbedded (s, 2); }
}

// Argument: the meter's width; its height is half of it.
BENCHMARK (embeddedVu)->Arg (200)->Arg (400)->Unit (benchmark::kMicrosecond)->MinTime (0.5);
BENCHMARK (embeddedPpm)->Arg (200)->Arg (400)->Unit (benchmark::kMicrosecond)->MinTime (0.5);
BENCHMARK (embeddedLufs)->Arg (200)->Arg (400)->Unit (benchmark::kMicrosecond)->MinTime (0.5);
