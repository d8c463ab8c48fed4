#include "ProcessorPanel.h"

namespace velmora
{

juce::RangedAudioParameter& ProcessorPanelSource::parameter (const char* id)
{
    auto* p = processor.parameters.getParameter (id);
    jassert (p != nullptr); // every ID the panel uses is in the layout
    return *p;
}

float ProcessorPanelSource::rawValue (const char* id) const { return processor.parameters.getRawParameterValue (id)->load(); }

// The processor's editor, which it asks for by this name.
juce::AudioProcessorEditor* createVelmoraEditor (VelmoraAudioProcessor& processor) { return new PluginEditor (processor); }

} // namespace velmora
