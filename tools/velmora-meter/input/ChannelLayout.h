#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace velmora::cli
{

/** The channels of an input: a name and a loudness weight for each (ITU-R BS.1770: front 1.0,
    surround 1.41, LFE 0). */
struct ChannelLayout
{
    juce::StringArray names;
    std::vector<double> weights;
    std::vector<int> positions; // SF_CHANNEL_MAP_ values, where known (empty for mono or stereo without a map)
};

/** The layout of an input by the positions its channel map gives (libsndfile's SF_CHANNEL_MAP_
    values, which the other readers translate into), or, with no map, by the usual order for its
    channel count: L R C LFE Ls Rs for 5.1, L R C LFE Lrs Rrs Ls Rs for 7.1, and so on. */
ChannelLayout channelLayoutFor (int channels, const std::vector<int>& positions);

/** The positions Ogg Vorbis and Ogg Opus (mapping family 1) give their channels, by count: L C R for
    three, L C R Ls Rs LFE for 5.1, L C R Ls Rs Lrs Rrs LFE for 7.1; empty where none is defined. */
std::vector<int> vorbisChannelPositions (int channels);

} // namespace velmora::cli
