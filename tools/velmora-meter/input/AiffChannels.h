#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace velmora::cli
{

/** The channels' positions an AIFF file's CHAN chunk states (a Core Audio channel layout: one of
    the common layout tags, a channel bitmap, or a label for each channel), as SF_CHANNEL_MAP_
    values; empty when it has none, or one that says nothing of the positions. libsndfile reads the
    chunk but gives a map of nothing for most layouts, ffmpeg's 5.1 among them. */
std::vector<int> aiffChannelPositions (const juce::File& file, int channels);

} // namespace velmora::cli
