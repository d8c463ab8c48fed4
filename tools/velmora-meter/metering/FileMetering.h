#pragma once

#include "MeteredInput.h"
#include "input/AudioInput.h"

#include <variant>

namespace velmora::cli
{

/** Meters an input to its end with the plug-in's engine (needles, true peak) and the whole-programme
    loudness of all its channels; fills the report, or returns the reason the input could not be
    decoded to its end. */
std::variant<MeteredInput, juce::String> meterInput (AudioInput& input, const juce::String& name, const MeterSettings& settings,
                                                     const ProgressCallback& progress, const TraceSink& trace);

} // namespace velmora::cli
