/*
 * Builds the VST3 extensions object, which the caller then owns; the processor argument goes
 * unused.
 */
#include "Vst3Extensions.h"
#include "../processor/VelmoraAudioProcessor.h"

namespace velmora
{

std::unique_ptr<juce::VST3ClientExtensions> createVst3Extensions (VelmoraAudioProcessor&) { return std::make_unique<Vst3Extensions>(); }

} // namespace velmora
