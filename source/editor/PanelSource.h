#pragma once

#include "meter/MeterSnapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace velmora
{

/** What the content panel reads and sets: the plug-in's parameters, which its controls are attached
    to and its settings are read from, the meter's snapshot, how many channels come in, and the
    loudness reset. The plug-in's processor is one (host/ProcessorPanelSource); a picture of the
    meter brings its own parameters, of the same layout, and the readings it draws. */
class PanelSource
{
public:
    virtual ~PanelSource() = default;

    /** The parameter of an ID of the layout (processor/Parameters.h). */
    virtual juce::RangedAudioParameter& parameter (const char* id) = 0;

    /** Its value as the displays read it: a choice index, a whole dBFS, 0 or 1. */
    virtual float rawValue (const char* id) const = 0;

    virtual MeterSnapshot& snapshot() noexcept = 0;
    virtual int inputChannels() const noexcept = 0;

    /** Asks for a new loudness measurement (RESET). */
    virtual void requestLoudnessReset() noexcept = 0;
};

} // namespace velmora
