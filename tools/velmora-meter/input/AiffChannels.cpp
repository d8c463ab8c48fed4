#include "AiffChannels.h"

#include <sndfile.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace velmora::cli
{

namespace
{
    constexpr int l = SF_CHANNEL_MAP_LEFT, r = SF_CHANNEL_MAP_RIGHT, c = SF_CHANNEL_MAP_CENTER, sub = SF_CHANNEL_MAP_LFE;
    constexpr int ls = SF_CHANNEL_MAP_SIDE_LEFT, rs = SF_CHANNEL_MAP_SIDE_RIGHT, lb = SF_CHANNEL_MAP_REAR_LEFT, rb = SF_CHANNEL_MAP_REAR_RIGHT;
    constexpr int lc = SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER, rc = SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER, cs = SF_CHANNEL_MAP_REAR_CENTER;

    constexpr uint32_t useDescriptions = 0, useBitmap = 1u << 16;

    /** Core Audio's layout tags (the tag's high half; its low half is the channel count) that
        delivery files carry, with their channels' order. */
    std::vector<int> positionsOfTag (uint32_t tag)
    {
        switch (tag >> 16)
        {
            case 100: return { c }; // mono
            case 101: return { l, r }; // stereo
            case 108: return { l, r, ls, rs }; // quadraphonic
            case 113: return { l, r, c }; // MPEG 3.0 A
            case 114: return { c, l, r }; // MPEG 3.0 B
            case 117: return { l, r, c, ls, rs }; // MPEG 5.0 A
            case 118: return { l, r, ls, rs, c }; // MPEG 5.0 B
            case 119: return { l, c, r, ls, rs }; // MPEG 5.0 C
            case 120: return { c, l, r, ls, rs }; // MPEG 5.0 D
            case 121: return { l, r, c, sub, ls, rs }; // MPEG 5.1 A
            case 122: return { l, r, ls, rs, c, sub }; // MPEG 5.1 B
            case 123: return { l, c, r, ls, rs, sub }; // MPEG 5.1 C
            case 124: return { c, l, r, ls, rs, sub }; // MPEG 5.1 D
            case 125: return { l, r, c, sub, ls, rs, cs }; // MPEG 6.1 A
            case 126: return { l, r, c, sub, ls, rs, lc, rc }; // MPEG 7.1 A
            case 128: return { l, r, c, sub, ls, rs, lb, rb }; // MPEG 7.1 C
            default: return {};
        }
    }

    /** A channel bitmap's positions, in the order of its bits (as a WAV's channel mask). */
    std::vector<int> positionsOfBitmap (uint32_t bitmap)
    {
        constexpr std::array<int, 11> bits { l, r, c, sub, lb, rb, lc, rc, cs, ls, rs };
        std::vector<int> positions;
        for (size_t b = 0; b < bits.size(); ++b)
            if ((bitmap & (1u << b)) != 0)
                positions.push_back (bits[b]);
        return positions;
    }

    /** Core Audio's channel labels. */
    int positionOfLabel (uint32_t label)
    {
        switch (label)
        {
            case 1: return l;
            case 2: return r;
            case 3: return c;
            case 4: return sub;
            case 5: return ls;
            case 6: return rs;
            case 7: return lc;
            case 8: return rc;
            case 9: return cs;
            case 10: return ls;
            case 11: return rs;
            case 33: return lb;
            case 34: return rb;
            default: return SF_CHANNEL_MAP_INVALID;
        }
    }

    uint32_t bigEndian32 (const uint8_t* b) { return uint32_t (b[0]) << 24 | uint32_t (b[1]) << 16 | uint32_t (b[2]) << 8 | uint32_t (b[3]); }
}

std::vector<int> aiffChannelPositions (const juce::File& file, int channels)
{
    juce::FileInputStream in (file);
    uint8_t header[12];

    if (! in.openedOk() || in.read (header, 12) != 12 || std::memcmp (header, "FORM", 4) != 0
        || (std::memcmp (header + 8, "AIFF", 4) != 0 && std::memcmp (header + 8, "AIFC", 4) != 0))
        return {};

    // The chunks, each an ID, a size and its data padded to an even length.
    for (uint8_t chunk[8]; in.read (chunk, 8) == 8;)
    {
        const auto size = bigEndian32 (chunk + 4);

        if (std::memcmp (chunk, "CHAN", 4) != 0)
        {
            if (! in.setPosition (in.getPosition() + static_cast<juce::int64> (size) + (size & 1u)))
                return {};
            continue;
        }

        uint8_t layout[12];
        if (size < 12 || in.read (layout, 12) != 12)
            return {};

        const auto tag = bigEndian32 (layout);
        std::vector<int> positions;

        if (tag == useBitmap)
        {
            positions = positionsOfBitmap (bigEndian32 (layout + 4));
        }
        else if (tag == useDescriptions)
        {
            // Each description: a label, flags and three coordinates, 20 bytes.
            const auto described = bigEndian32 (layout + 8);
            for (uint32_t k = 0; k < described && k < 64; ++k)
            {
                uint8_t description[20];
                if (in.read (description, 20) != 20)
                    return {};
                positions.push_back (positionOfLabel (bigEndian32 (description)));
            }
        }
        else
        {
            positions = positionsOfTag (tag);
        }

        return static_cast<int> (positions.size()) == channels ? positions : std::vector<int> {};
    }

    return {};
}

} // namespace velmora::cli
