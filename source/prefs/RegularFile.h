#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace velmora
{

/** Whether a path names a regular file (a link is followed): not a folder, a pipe, a socket or a
    device, which a read on the message thread could wait on for ever or never finish. */
bool isRegularFile (const juce::File& file);

/** The whole of a regular file of at most maximumBytes, or nothing: for a missing or unreadable
    file, anything but a regular file, or a file that holds more. The check is made on the opened
    file and the read stops one byte past the limit, so a file swapped or growing meanwhile is
    never read past it, and the call never waits for a writer. */
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, juce::int64 maximumBytes);

} // namespace velmora
