/*
 * Patches the loudness fields of a broadcast WAV copy in place, through an open descriptor. The
 * chunks are walked from the start of the file to find bext, its version is raised if needed, and
 * the five readings are written as one run of ten bytes. Reads and writes name their own offsets,
 * so the descriptor's file position does not move.
 */
#include "BroadcastLoudness.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <unistd.h>

namespace velmora::cli
{

namespace
{
    // Where the fields lie in the chunk's data: description 256, originator 32, its reference 32,
    // date 10, time 8, time reference 8, then the version, the UMID (64) and the loudness.
    constexpr int64_t versionOffset = 346, loudnessOffset = 412;
    // Byte 422: five 16-bit values from 412 on. A bext chunk shorter than this has no room for
    // them and is left alone.
    constexpr int64_t loudnessFieldsEnd = loudnessOffset + 5 * 2;
    constexpr int16_t unknown = 0x7fff;

    uint32_t littleEndian32 (const uint8_t* b) { return uint32_t (b[0]) | uint32_t (b[1]) << 8 | uint32_t (b[2]) << 16 | uint32_t (b[3]) << 24; }

    // Turns -23.04 into -2304. An empty reading becomes `unknown`, and so does one of 327 or more
    // either way, as an int16_t ends at 327.67.
    int16_t hundredths (const std::optional<double>& value)
    {
        if (! value || ! std::isfinite (*value) || std::abs (*value) >= 327.0)
            return unknown;

        return static_cast<int16_t> (std::lround (*value * 100.0));
    }

    /** Where the bext chunk's data starts, or -1. */
    int64_t findBroadcastChunk (int descriptor)
    {
        uint8_t header[12];

        if (pread (descriptor, header, sizeof (header), 0) != static_cast<ssize_t> (sizeof (header)))
            return -1;

        if ((std::memcmp (header, "RIFF", 4) != 0 && std::memcmp (header, "RF64", 4) != 0) || std::memcmp (header + 8, "WAVE", 4) != 0)
            return -1;

        // Starts after the 12-byte RIFF header. Running past the end of the file gives a short
        // read, which ends the walk.
        for (int64_t at = 12;;)
        {
            uint8_t chunk[8];

            if (pread (descriptor, chunk, sizeof (chunk), at) != static_cast<ssize_t> (sizeof (chunk)))
                return -1;

            const auto size = littleEndian32 (chunk + 4);

            if (std::memcmp (chunk, "bext", 4) == 0)
                return size >= loudnessFieldsEnd ? at + 8 : -1;

            // The samples of an RF64 file state their size elsewhere; bext comes before them.
            if (std::memcmp (chunk, "data", 4) == 0 && size == 0xffffffffu)
                return -1;

            // Chunks start on even offsets: one of 603 bytes is followed by a pad byte, so the
            // step is 8 + 603 + 1 = 612.
            at += 8 + static_cast<int64_t> (size) + (size & 1u);
        }
    }
}

bool refreshBroadcastLoudness (int descriptor, const MeterReport& copy)
{
    const auto data = findBroadcastChunk (descriptor);

    if (data < 0)
        return true;

    uint8_t version[2];
    if (pread (descriptor, version, 2, data + versionOffset) != 2)
        return false;

    // Version 2 is the first that holds loudness.
    if ((version[0] | version[1] << 8) < 2)
    {
        const uint8_t two[2] { 2, 0 };
        if (pwrite (descriptor, two, 2, data + versionOffset) != 2)
            return false;
    }

    std::array<uint8_t, 10> fields {};
    const int16_t values[] = { hundredths (copy.integrated), hundredths (copy.loudnessRange()), hundredths (copy.maximumTruePeak()),
                               hundredths (copy.maximumMomentary), hundredths (copy.maximumShortTerm) };

    for (size_t k = 0; k < 5; ++k)
    {
        // Negative values keep their two's complement bits: -2300 is 0xF704, stored low byte first
        // as 04 F7.
        const auto bits = static_cast<uint16_t> (values[k]);
        fields[2 * k] = static_cast<uint8_t> (bits & 0xff);
        fields[2 * k + 1] = static_cast<uint8_t> (bits >> 8);
    }

    return pwrite (descriptor, fields.data(), fields.size(), data + loudnessOffset) == static_cast<ssize_t> (fields.size());
}

} // namespace velmora::cli
