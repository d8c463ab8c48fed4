#pragma once

#include <vector>

struct AVChannelLayout;

namespace velmora::cli
{

/** The position of each channel of an FFmpeg channel layout, as libsndfile's SF_CHANNEL_MAP_ values
    (what ChannelLayout names and weighs); empty when the layout says no positions. */
std::vector<int> channelPositionsOf (const AVChannelLayout& layout);

} // namespace velmora::cli
