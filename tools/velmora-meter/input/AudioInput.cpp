/*
 * Formats times and decides whether an input's channel count and sample rate can be metered,
 * giving the first reason against it as words that follow the input's name.
 */
#include "AudioInput.h"

namespace velmora::cli
{

juce::String positionText (double seconds) { return juce::String (seconds, 3) + " s"; }

juce::String refusalOfShape (double sampleRate, int channels)
{
    if (channels < 1)
        return "has no audio channels";

    if (channels > mostChannels)
        return "has " + juce::String (channels) + " channels; at most " + juce::String (mostChannels) + " can be metered";

    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (! (sampleRate >= 1.0 && sampleRate <= 1000000.0))
        return "declares an impossible sample rate (" + juce::String (sampleRate, 0) + " Hz)";

    if (sampleRate < lowestSampleRate)
        return "is sampled at " + juce::String (sampleRate, 0) + " Hz; only audio sampled at " + juce::String (lowestSampleRate, 0)
            + " Hz or more can be metered";

    return {};
}

} // namespace velmora::cli
