#pragma once

#include <juce_core/juce_core.h>

namespace velmora::cli
{

/** A file that nobody sees until it is whole: written without a name in the folder it is meant for
    (or, where the file system cannot do that, under a hidden name there), and given its name only
    when committed, in one step that replaces an older file of that name. Dropped unless committed,
    so a write that fails, or a process that is killed, leaves nothing behind. */
class SafeOutputFile
{
public:
    explicit SafeOutputFile (const juce::File& destination);
    ~SafeOutputFile();

    SafeOutputFile (const SafeOutputFile&) = delete;
    SafeOutputFile& operator= (const SafeOutputFile&) = delete;

    /** Creates the unnamed file; false with `getError` set when it cannot be. */
    bool open();

    /** Its descriptor, open for reading and writing. */
    int getDescriptor() const noexcept { return descriptor; }

    /** A name that opens the same file, for libraries that take names. */
    juce::String getPath() const;

    /** Gives the file its destination's name; false with `getError` set when it cannot. */
    bool commit();

    const juce::String& getError() const noexcept { return error; }

private:
    juce::File destination;
    int descriptor = -1;
    juce::String hiddenName; // where the file system has no unnamed files
    bool committed = false;
    juce::String error;

    bool fail (const juce::String& what);
};

} // namespace velmora::cli
