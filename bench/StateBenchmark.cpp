// Saving and loading an instance's state, as a host does with every project save: a plain state,
// and a save after a block padded with ten megabytes of children no version ever wrote (a save
// must not carry them along).

#include "processor/VelmoraAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <string>

namespace
{
// Whole entries are appended until the text reaches at least 10 * 1024 * 1024 = 10,485,760
// characters, so the last one may overshoot slightly. The closing tag comes after the loop because
// parseXML needs a complete document, and copyXmlToBinary then wraps it in JUCE's binary form.
juce::MemoryBlock junkBlock()
{
    const std::string entry ("<JUNK text=\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"/>");
    std::string text ("<STATE uiW=\"960\" uiH=\"540\"><PARAM id=\"meter\" value=\"1\"/>");

    while (text.size() < 10 * 1024 * 1024)
        text += entry;

    text += "</STATE>";

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (juce::String (text)), block);
    return block;
}

void save (benchmark::State& state, bool afterJunk)
{
    velmora::VelmoraAudioProcessor processor;

    if (afterJunk)
    {
        const auto block = junkBlock();
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    }

    // Declared outside the timed loop so that the size of the last save can still be read
    // afterwards.
    juce::MemoryBlock saved;

    for (auto _ : state)
    {
        processor.getStateInformation (saved);
        benchmark::DoNotOptimize (saved.getData());
    }

    // Comparing this counter between the two save benchmarks shows whether loaded junk finds its
    // way into a save.
    state.counters["bytes"] = static_cast<double> (saved.getSize());
}

void savePlainState (benchmark::State& state) { save (state, false); }
void saveAfterLoadingTenMegabytesOfJunk (benchmark::State& state) { save (state, true); }

void loadTenMegabytesOfJunk (benchmark::State& state)
{
    velmora::VelmoraAudioProcessor processor;
    // Built before the loop, so the time covers loading alone and not making the block.
    const auto block = junkBlock();

    for (auto _ : state)
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}
}

BENCHMARK (savePlainState)->Unit (benchmark::kMicrosecond);
BENCHMARK (saveAfterLoadingTenMegabytesOfJunk)->Unit (benchmark::kMicrosecond);
BENCHMARK (loadTenMegabytesOfJunk)->Unit (benchmark::kMillisecond)->Iterations (3);

int main (int argc, char** argv)
{
    // Must outlive the benchmarks, which create processors that rely on JUCE being initialised.
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
