/*
 * Gives each channel of an input a name and a loudness weight, in parallel lists. Mono and stereo
 * have fixed names and front weights whatever their map says. For more channels, the positions
 * come from the map if it has one entry per channel, and otherwise from the usual order for the
 * count; each is then looked up in one table. The Vorbis orders are maps of the same kind, for a
 * caller to pass in. Names stay unique within a layout, with "channel N" where the table gives
 * none or one already taken.
 */
#include "ChannelLayout.h"

#include <sndfile.h>

#include <algorithm>

namespace velmora::cli
{

namespace
{
    // Weights multiply a channel's power, not its amplitude: 1.41 is about +1.5 dB, and 0 takes
    // the channel out of the sum.
    constexpr double front = 1.0, surround = 1.41, lfe = 0.0;

    // One row of the table below. Several values may share a name, as LEFT and FRONT_LEFT are both
    // "L".
    struct Position
    {
        int value;
        const char* name;
        double weight;
    };

    // Names as engineers write them; side and back surrounds weigh 1.41, the LFE channel nothing.
    constexpr Position positions[] = {
        { SF_CHANNEL_MAP_MONO, "C", front },
        { SF_CHANNEL_MAP_LEFT, "L", front },
        { SF_CHANNEL_MAP_RIGHT, "R", front },
        { SF_CHANNEL_MAP_CENTER, "C", front },
        { SF_CHANNEL_MAP_FRONT_LEFT, "L", front },
        { SF_CHANNEL_MAP_FRONT_RIGHT, "R", front },
        { SF_CHANNEL_MAP_FRONT_CENTER, "C", front },
        { SF_CHANNEL_MAP_REAR_CENTER, "Cs", front },
        { SF_CHANNEL_MAP_REAR_LEFT, "Lrs", surround },
        { SF_CHANNEL_MAP_REAR_RIGHT, "Rrs", surround },
        { SF_CHANNEL_MAP_LFE, "LFE", lfe },
        { SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER, "Lc", front },
        { SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER, "Rc", front },
        { SF_CHANNEL_MAP_SIDE_LEFT, "Ls", surround },
        { SF_CHANNEL_MAP_SIDE_RIGHT, "Rs", surround },
        { SF_CHANNEL_MAP_TOP_CENTER, "Tc", front },
        { SF_CHANNEL_MAP_TOP_FRONT_LEFT, "Tfl", front },
        { SF_CHANNEL_MAP_TOP_FRONT_RIGHT, "Tfr", front },
        { SF_CHANNEL_MAP_TOP_FRONT_CENTER, "Tfc", front },
        { SF_CHANNEL_MAP_TOP_REAR_LEFT, "Trl", front },
        { SF_CHANNEL_MAP_TOP_REAR_RIGHT, "Trr", front },
        { SF_CHANNEL_MAP_TOP_REAR_CENTER, "Trc", front },
    };

    /** The positions files without a channel map are taken to have, by channel count. */
    std::vector<int> usualPositions (int channels)
    {
        // One and two channels do not get here, as channelLayoutFor returns before asking.
        switch (channels)
        {
            case 3: return { SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT, SF_CHANNEL_MAP_CENTER };
            // Four channels are taken as quadraphonic, so the last two weigh 1.41.
            case 4: return { SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT, SF_CHANNEL_MAP_SIDE_LEFT, SF_CHANNEL_MAP_SIDE_RIGHT };
            case 5: return { SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT, SF_CHANNEL_MAP_CENTER, SF_CHANNEL_MAP_SIDE_LEFT, SF_CHANNEL_MAP_SIDE_RIGHT };
            case 6:
                return { SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT,     SF_CHANNEL_MAP_CENTER,
                         SF_CHANNEL_MAP_LFE,  SF_CHANNEL_MAP_SIDE_LEFT, SF_CHANNEL_MAP_SIDE_RIGHT };
            case 7:
                return { SF_CHANNEL_MAP_LEFT,        SF_CHANNEL_MAP_RIGHT,     SF_CHANNEL_MAP_CENTER,    SF_CHANNEL_MAP_LFE,
                         SF_CHANNEL_MAP_REAR_CENTER, SF_CHANNEL_MAP_SIDE_LEFT, SF_CHANNEL_MAP_SIDE_RIGHT };
            default: break;
        }

        std::vector<int> layout { SF_CHANNEL_MAP_LEFT,      SF_CHANNEL_MAP_RIGHT,      SF_CHANNEL_MAP_CENTER,    SF_CHANNEL_MAP_LFE,
                                  SF_CHANNEL_MAP_REAR_LEFT, SF_CHANNEL_MAP_REAR_RIGHT, SF_CHANNEL_MAP_SIDE_LEFT, SF_CHANNEL_MAP_SIDE_RIGHT };
        // Eight channels use the list as it is. Ten add two invalid positions, which end up as
        // "channel 9" and "channel 10" with the front weight.
        layout.resize (static_cast<size_t> (channels), SF_CHANNEL_MAP_INVALID);
        return layout;
    }

    // Null for a value outside the table, SF_CHANNEL_MAP_INVALID among them; callers must test for
    // it.
    const Position* positionOf (int value)
    {
        for (const auto& p : positions)
            if (p.value == value)
                return &p;

        return nullptr;
    }
}

std::vector<int> vorbisChannelPositions (int channels)
{
    constexpr int l = SF_CHANNEL_MAP_LEFT, r = SF_CHANNEL_MAP_RIGHT, c = SF_CHANNEL_MAP_CENTER, sub = SF_CHANNEL_MAP_LFE;
    constexpr int ls = SF_CHANNEL_MAP_SIDE_LEFT, rs = SF_CHANNEL_MAP_SIDE_RIGHT, lb = SF_CHANNEL_MAP_REAR_LEFT, rb = SF_CHANNEL_MAP_REAR_RIGHT;

    switch (channels)
    {
        case 3: return { l, c, r };
        case 4: return { l, r, lb, rb };
        // The surrounds of five and six channels are given as rear positions. With no side
        // channels beside them, channelLayoutFor names them Ls and Rs, so six channels read L C R
        // Ls Rs LFE.
        case 5: return { l, c, r, lb, rb };
        case 6: return { l, c, r, lb, rb, sub };
        case 7: return { l, c, r, ls, rs, SF_CHANNEL_MAP_REAR_CENTER, sub };
        case 8: return { l, c, r, ls, rs, lb, rb, sub };
        // With an empty map, channelLayoutFor falls back to the usual order, so more than eight
        // channels are still named.
        default: return {};
    }
}

ChannelLayout channelLayoutFor (int channels, const std::vector<int>& positionsOfChannels)
{
    ChannelLayout layout;

    // Done before the early returns, so that mono and stereo keep a matching map too, though it
    // changes neither their names nor their weights.
    if (static_cast<int> (positionsOfChannels.size()) == channels)
        layout.positions = positionsOfChannels;

    if (channels == 1)
    {
        layout.names.add ("mono");
        layout.weights.push_back (front);
        return layout;
    }

    if (channels == 2)
    {
        layout.names.addArray ({ "left", "right" });
        layout.weights = { front, front };
        return layout;
    }

    // A map of the wrong length is dropped whole: five positions for six channels give the usual
    // 5.1 order, not five known channels and one unknown.
    const auto chosen = static_cast<int> (positionsOfChannels.size()) == channels ? positionsOfChannels : usualPositions (channels);
    layout.positions = chosen;
    // Decides what the rear pair is called. With sides, as in 7.1, it stays Lrs and Rrs; without
    // them "Lrs" becomes "L" + "s". The weight is 1.41 either way.
    const bool hasSides = std::find (chosen.begin(), chosen.end(), static_cast<int> (SF_CHANNEL_MAP_SIDE_LEFT)) != chosen.end();

    for (int c = 0; c < channels; ++c)
    {
        const auto* position = positionOf (chosen[static_cast<size_t> (c)]);
        juce::String name = position != nullptr ? position->name : "";

        // Back surrounds are the surrounds when there are no side channels (5.1 with back channels).
        if (! hasSides && (name == "Lrs" || name == "Rrs"))
            name = name.substring (0, 1) + "s";

        // Tested after the renaming, so that final names are compared. If the first and fourth
        // channels are both "L", the fourth becomes "channel 4", counted from one, but keeps the
        // weight of its position.
        if (name.isEmpty() || layout.names.contains (name))
            name = "channel " + juce::String (c + 1);

        layout.names.add (name);
        // A channel of unknown position counts in full, as a front one, rather than dropping out
        // of the loudness.
        layout.weights.push_back (position != nullptr ? position->weight : front);
    }

    return layout;
}

} // namespace velmora::cli
