#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

namespace velmora::cli
{

class ByteSource;

/** Where a WAV, RF64, BW64, W64 or AIFF file says its samples lie: the offset of the first byte
    and the length its header declares. */
struct DeclaredData
{
    int64_t start = 0;
    int64_t length = 0;
};

/** The samples' place as the header of a sample file declares it, read by walking its chunks; empty
    for other formats, for a header that cannot be walked, and for the lengths that stream writers
    put in a header that they cannot come back to (all ones, or zero). */
std::optional<DeclaredData> declaredDataOf (const juce::File& file);

/** The same read from a source's start (which it leaves wherever the walk ended). */
std::optional<DeclaredData> declaredDataOf (ByteSource& source);

} // namespace velmora::cli
