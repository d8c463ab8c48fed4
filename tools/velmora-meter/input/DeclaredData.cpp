/*
 * Finds where a sample file's header places its samples, without decoding any of them. The first
 * 16 bytes choose one of three walkers, which steps from chunk to chunk until it meets the one
 * holding the samples, then passes that offset and length through known(), where an unusable
 * length becomes an empty result. Each step seeks to an absolute offset, so it does not matter
 * where the last read ended. The length is the header's own statement and is not compared with the
 * size of the source.
 */
#include "DeclaredData.h"
#include "ByteSource.h"

#include <cstring>

namespace velmora::cli
{

namespace
{
    // Bounds the walk, since a file can hold a very long run of tiny chunks; reaching it counts as
    // finding no samples.
    constexpr int mostChunks = 4096;

    uint64_t littleEndian (const uint8_t* p, int bytes)
    {
        uint64_t v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | p[i];
        return v;
    }

    uint64_t bigEndian (const uint8_t* p, int bytes)
    {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | p[i];
        return v;
    }

    bool readAt (ByteSource& source, int64_t offset, uint8_t* into, int64_t count) { return source.seek (offset) && source.read (into, count) == count; }

    // `unknownLength` is the all-ones marker after the same subtraction that gave `length`, so
    // that the two stay comparable.
    std::optional<DeclaredData> known (int64_t start, uint64_t length, uint64_t unknownLength)
    {
        if (length == 0 || length == unknownLength || length > static_cast<uint64_t> (INT64_MAX))
            return std::nullopt;

        return DeclaredData { start, static_cast<int64_t> (length) };
    }

    /** RIFF, RIFX, RF64 and BW64: chunks of a four-letter name and a 32-bit length; the 64-bit
        formats give the samples' length in their ds64 chunk. */
    std::optional<DeclaredData> walkRiff (ByteSource& source, bool bigEndianSizes, bool sixtyFourBit)
    {
        // The first chunk follows the 4-byte form name, the 32-bit size and the 4-byte "WAVE".
        int64_t offset = 12;
        uint64_t length64 = 0;
        uint8_t chunk[8];

        for (int i = 0; i < mostChunks && readAt (source, offset, chunk, 8); ++i)
        {
            const auto size = bigEndianSizes ? bigEndian (chunk + 4, 4) : littleEndian (chunk + 4, 4);

            if (std::memcmp (chunk, "ds64", 4) == 0)
            {
                uint8_t sizes[16];
                // ds64 begins with the 64-bit size of the whole file, and the samples' size
                // follows at byte 8. It counts only when it comes before "data", where the walk
                // ends.
                if (readAt (source, offset + 8, sizes, 16))
                    length64 = littleEndian (sizes + 8, 8);
            }

            if (std::memcmp (chunk, "data", 4) == 0)
            {
                if (sixtyFourBit && size == 0xFFFFFFFFu)
                    return known (offset + 8, length64, UINT64_MAX);

                return known (offset + 8, size, 0xFFFFFFFFu);
            }

            // A chunk is padded to an even length, which its size leaves out: a size of 5 moves on
            // by 8 + 6 = 14.
            offset += 8 + static_cast<int64_t> (size + (size & 1));
        }

        return std::nullopt;
    }

    /** Sony Wave64: chunks named by a 16-byte GUID whose 64-bit length counts their own header. */
    std::optional<DeclaredData> walkWave64 (ByteSource& source)
    {
        static const uint8_t dataGuid[16] = { 'd', 'a', 't', 'a', 0xf3, 0xac, 0xd3, 0x11, 0x8c, 0xd1, 0x00, 0xc0, 0x4f, 0x8e, 0xdb, 0x8a };
        int64_t offset = 40;
        uint8_t chunk[24];

        for (int i = 0; i < mostChunks && readAt (source, offset, chunk, 24); ++i)
        {
            const auto size = littleEndian (chunk + 16, 8);

            // A size under 24 would not cover the chunk's own header, and zero would keep the walk
            // in one place.
            if (size < 24 || size > static_cast<uint64_t> (INT64_MAX))
                return std::nullopt;

            if (std::memcmp (chunk, dataGuid, 16) == 0)
                return known (offset + 24, size - 24, UINT64_MAX - 24);

            // Chunks start on multiples of 8 bytes: a size of 29 moves on by 32.
            offset += static_cast<int64_t> ((size + 7) & ~uint64_t { 7 });
        }

        return std::nullopt;
    }

    /** AIFF and AIFF-C: big-endian chunks; the samples follow the SSND chunk's offset field. */
    std::optional<DeclaredData> walkAiff (ByteSource& source)
    {
        int64_t offset = 12;
        uint8_t chunk[16];

        for (int i = 0; i < mostChunks && readAt (source, offset, chunk, 8); ++i)
        {
            const auto size = bigEndian (chunk + 4, 4);

            if (std::memcmp (chunk, "SSND", 4) == 0)
            {
                // The offset and block size after the chunk header count towards the chunk's size,
                // so it must be at least 8.
                if (size < 8 || ! readAt (source, offset + 8, chunk + 8, 8))
                    return std::nullopt;

                const auto soundOffset = bigEndian (chunk + 8, 4);
                if (soundOffset > size - 8)
                    return std::nullopt;

                // With a size of 1008 and a sound offset of 0, the samples start 16 bytes after
                // the chunk's start and are 1000 bytes long.
                return known (offset + 16 + static_cast<int64_t> (soundOffset), size - 8 - soundOffset, 0xFFFFFFFFu - 8 - soundOffset);
            }

            offset += 8 + static_cast<int64_t> (size + (size & 1));
        }

        return std::nullopt;
    }
}

std::optional<DeclaredData> declaredDataOf (const juce::File& file)
{
    auto source = ByteSource::openFile (file);
    return source != nullptr ? declaredDataOf (*source) : std::nullopt;
}

std::optional<DeclaredData> declaredDataOf (ByteSource& source)
{
    uint8_t start[16];

    if (! source.seek (0) || source.read (start, 16) != 16)
        return std::nullopt;

    const bool wave = std::memcmp (start + 8, "WAVE", 4) == 0;

    if (wave && std::memcmp (start, "RIFF", 4) == 0)
        return walkRiff (source, false, false);

    if (wave && std::memcmp (start, "RIFX", 4) == 0)
        return walkRiff (source, true, false);

    if (wave && (std::memcmp (start, "RF64", 4) == 0 || std::memcmp (start, "BW64", 4) == 0))
        return walkRiff (source, false, true);

    // Lower case matters here: it is how the Wave64 GUID starts, where the RIFF formats use
    // capitals.
    if (std::memcmp (start, "riff", 4) == 0)
        return walkWave64 (source);

    if (std::memcmp (start, "FORM", 4) == 0 && (std::memcmp (start + 8, "AIFF", 4) == 0 || std::memcmp (start + 8, "AIFC", 4) == 0))
        return walkAiff (source);

    return std::nullopt;
}

} // namespace velmora::cli
