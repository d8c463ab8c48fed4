#pragma once

#include "AudioInput.h"

#include <memory>

namespace velmora::cli
{

/** What the built-in reference programme is, in words. */
juce::String referenceProgrammeDescription();

/** The built-in reference programme: a 1 kHz stereo alignment tone at -18 dBFS for 30 s at
    48 kHz, with a one-second raised-cosine fade-in. */
std::unique_ptr<AudioInput> createReferenceProgramme();

} // namespace velmora::cli
