#pragma once

#include "MeterReport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <variant>

namespace velmora
{
class VelmoraAudioProcessor;
}

namespace velmora::cli
{

/** Called with the fraction done, 0..1, while a long input is metered. */
using ProgressCallback = std::function<void (double)>;

/** Called with the processor once the whole input has been metered (to take its picture). */
using AfterMetering = std::function<void (VelmoraAudioProcessor&)>;

/** Runs the plug-in's own processor over everything a reader holds, in host-sized blocks, and
    gathers the maxima of every reading. */
MeterReport meterReader (juce::AudioFormatReader& reader, const juce::String& source, const Calibration& calibration,
                         int blockSize, const ProgressCallback& progress, const AfterMetering& afterMetering = {});

/** The lowest sample rate a file may have, in Hz. Below it the band a file carries ends under the
    loudness weighting's shelf (about 1.7 kHz), and the readings would mean nothing. */
inline constexpr double lowestSampleRate = 8000.0;

/** Opens an audio file (WAV, AIFF, FLAC, Ogg Vorbis; mono or stereo, sampled at 8 kHz or more), or
    says why it cannot. */
std::variant<std::unique_ptr<juce::AudioFormatReader>, juce::String> openAudioFile (juce::AudioFormatManager& formats, const juce::File& file);

/** What the built-in reference programme is, in words. */
juce::String referenceProgrammeDescription();

/** The built-in reference programme as a reader: a 1 kHz stereo alignment tone at -18 dBFS. */
std::unique_ptr<juce::AudioFormatReader> createReferenceProgramme();

} // namespace velmora::cli
