#include "MeterPicture.h"

#include "output/OutputFile.h"

#include "processor/VelmoraAudioProcessor.h"

namespace velmora::cli
{

namespace
{
    /** Copies the engine's published readings into the processor's snapshot, as if it had metered them. */
    void copySnapshot (MeterSnapshot& from, MeterSnapshot& to)
    {
        for (int k = 0; k < MeterSnapshot::channelCount; ++k)
        {
            auto& a = from.channels[k];
            auto& b = to.channels[k];
            b.vu = a.vu.load();

            for (int slot = 0; slot < readerSlotCount; ++slot)
            {
                b.vuPeak[slot] = a.vuPeak[slot].load();
                b.truePeak[slot] = a.truePeak[slot].load();

                for (int p = 0; p < ppmBallisticsCount; ++p)
                    b.ppmPeak[slot][p] = a.ppmPeak[slot][p].load();
            }

            for (int p = 0; p < ppmBallisticsCount; ++p)
                b.ppm[p] = a.ppm[p].load();
        }

        to.momentary = from.momentary.load();
        to.shortTerm = from.shortTerm.load();
        to.integrated = from.integrated.load();
    }
}

juce::String writeMeterPicture (MeterSnapshot& snapshot, int needleInputs, double sampleRate, int blockSize, const PictureOptions& picture,
                                const juce::File& file)
{
    const auto set = needleInputs == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    VelmoraAudioProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor.setBusesLayout (layout);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    copySnapshot (snapshot, processor.snapshot);

    applyPictureOptions (processor, picture);
    const auto png = encodePng (renderEditor (processor, picture));
    return writeWholeOutput (file, png.getData(), png.getSize());
}

} // namespace velmora::cli
