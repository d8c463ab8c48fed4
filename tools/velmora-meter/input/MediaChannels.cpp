/*
 * Translates FFmpeg's description of a channel layout into libsndfile's channel map values, so
 * that both readers' inputs can be weighted by the same rules. channelPositionsOf() asks FFmpeg
 * for each channel in turn and positionOf() maps it. FFmpeg's libraries must already be loaded, as
 * the query goes through av().
 */
#include "MediaChannels.h"
#include "FfmpegLibrary.h"

extern "C"
{
#include <libavutil/channel_layout.h>
}

#include <sndfile.h>

namespace velmora::cli
{

using ffmpeg::av;

namespace
{
    int positionOf (AVChannel channel)
    {
        switch (channel)
        {
            case AV_CHAN_FRONT_LEFT: return SF_CHANNEL_MAP_FRONT_LEFT;
            case AV_CHAN_FRONT_RIGHT: return SF_CHANNEL_MAP_FRONT_RIGHT;
            case AV_CHAN_FRONT_CENTER: return SF_CHANNEL_MAP_FRONT_CENTER;
            // Both low-frequency channels share one value, as libsndfile's map has a single LFE
            // position.
            case AV_CHAN_LOW_FREQUENCY:
            case AV_CHAN_LOW_FREQUENCY_2: return SF_CHANNEL_MAP_LFE;
            case AV_CHAN_BACK_LEFT: return SF_CHANNEL_MAP_REAR_LEFT;
            case AV_CHAN_BACK_RIGHT: return SF_CHANNEL_MAP_REAR_RIGHT;
            case AV_CHAN_FRONT_LEFT_OF_CENTER: return SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER;
            case AV_CHAN_FRONT_RIGHT_OF_CENTER: return SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER;
            case AV_CHAN_BACK_CENTER: return SF_CHANNEL_MAP_REAR_CENTER;
            case AV_CHAN_SIDE_LEFT: return SF_CHANNEL_MAP_SIDE_LEFT;
            case AV_CHAN_SIDE_RIGHT: return SF_CHANNEL_MAP_SIDE_RIGHT;
            case AV_CHAN_TOP_CENTER: return SF_CHANNEL_MAP_TOP_CENTER;
            case AV_CHAN_TOP_FRONT_LEFT: return SF_CHANNEL_MAP_TOP_FRONT_LEFT;
            case AV_CHAN_TOP_FRONT_CENTER: return SF_CHANNEL_MAP_TOP_FRONT_CENTER;
            case AV_CHAN_TOP_FRONT_RIGHT: return SF_CHANNEL_MAP_TOP_FRONT_RIGHT;
            case AV_CHAN_TOP_BACK_LEFT: return SF_CHANNEL_MAP_TOP_REAR_LEFT;
            case AV_CHAN_TOP_BACK_CENTER: return SF_CHANNEL_MAP_TOP_REAR_CENTER;
            case AV_CHAN_TOP_BACK_RIGHT: return SF_CHANNEL_MAP_TOP_REAR_RIGHT;
            // A channel with no counterpart still gets a value, so the ones after it keep their
            // places.
            default: return SF_CHANNEL_MAP_INVALID;
        }
    }
}

std::vector<int> channelPositionsOf (const AVChannelLayout& layout)
{
    // Without a known order there are no positions to ask for, and an empty list stands for having
    // no map.
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
        return {};

    std::vector<int> positions;

    // Entry c belongs to channel c of the layout, so the result has one entry for each channel.
    for (int c = 0; c < layout.nb_channels; ++c)
        positions.push_back (positionOf (av().av_channel_layout_channel_from_index (&layout, static_cast<unsigned> (c))));

    return positions;
}

} // namespace velmora::cli
