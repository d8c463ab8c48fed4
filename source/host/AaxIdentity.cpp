/*
 * Describes the plug-in's AAX identity by questioning a processor: each pairing of mono or stereo
 * input and output that it accepts becomes one component, with ids derived from that pairing. The
 * result is built afresh at each call, so it follows the processor's present buses, parameters and
 * MIDI answers.
 */
#include "AaxIdentity.h"

namespace velmora
{

namespace
{
    juce::AudioChannelSet channelSetOf (AaxIdentity::StemFormat format)
    {
        // Any format other than mono is taken as stereo, so a new StemFormat value needs its own
        // case here.
        return format == AaxIdentity::StemFormat::mono ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    }

    /** The framework's default rule: two letters, then 'a' advanced by the input and output stem indices. */
    uint32_t pluginIdFor (char kind, AaxIdentity::StemFormat input, AaxIdentity::StemFormat output)
    {
        // With kind 'c', input index 1 and output index 2, the letters are j, c, b, c. The ids
        // depend on the numeric values of StemFormat: renumbering them changes the ids, and hosts
        // find a saved plug-in by its ids.
        return AaxIdentity::fourCharCode ('j', kind, static_cast<char> ('a' + static_cast<int> (input)),
                                          static_cast<char> ('a' + static_cast<int> (output)));
    }

    int countMeterParameters (juce::AudioProcessor& processor)
    {
        int meters = 0;

        using P = juce::AudioProcessorParameter;
        // A parameter has one category, so it adds at most one to the count.
        const P::Category meterCategories[] = { P::inputMeter, P::outputMeter, P::compressorLimiterGainReductionMeter,
                                                P::expanderGateGainReductionMeter, P::analysisMeter, P::otherMeter };

        for (auto* parameter : processor.getParameters())
            for (auto category : meterCategories)
                meters += parameter->getCategory() == category ? 1 : 0;

        return meters;
    }
}

juce::String AaxIdentity::codeText (uint32_t code)
{
    juce::String text;

    // Takes the highest byte first: 0x41424344 gives "ABCD".
    for (int shift = 24; shift >= 0; shift -= 8)
        text += static_cast<char> ((code >> shift) & 0xff);

    return text;
}

AaxIdentity::Effect AaxIdentity::describe (juce::AudioProcessor& processor)
{
    Effect effect;
    effect.effectId = "com.torresonante.velmora";
    effect.manufacturer = "Torresonante";
    effect.packageNames = { processor.getName(), processor.getName() };
    effect.packageVersion = 0x10501;
    effect.effectNames = { processor.getName() };
    effect.effectNames.removeDuplicates (false);
    effect.category = 0;
    effect.meters = countMeterParameters (processor);

    for (auto input : { StemFormat::mono, StemFormat::stereo })
    {
        for (auto output : { StemFormat::mono, StemFormat::stereo })
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (channelSetOf (input));
            layout.outputBuses.add (channelSetOf (output));

            // JUCE also refuses a layout whose number of buses differs from the processor's, so a
            // processor with a second input bus would get no components from these one-bus
            // layouts.
            if (! processor.checkBusesLayoutSupported (layout))
                continue;

            Component component;
            component.manufacturerId = fourCharCode ('H', 'v', 'r', 'k');
            component.productId = fourCharCode ('V', 'l', 'm', 'r');
            component.input = input;
            component.output = output;
            component.nativeId = pluginIdFor ('c', input, output);
            component.audioSuiteId = pluginIdFor ('y', input, output);
            // MIDI in either direction sets the flag, and it is the same for every component.
            component.midi = processor.acceptsMidi() || processor.producesMidi();
            effect.components.push_back (component);
        }
    }

    return effect;
}

} // namespace velmora
