#pragma once

#include "SafeOutputFile.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <string>

namespace velmora::cli
{

/** An output the user named (a report, a trace, a picture), written so that nothing else is lost:
    - a regular file, new or older, is written unnamed and named whole when finished (a symbolic
      link is followed and its target replaced, the link kept);
    - a special file (a FIFO, a terminal, a device, /dev/stdout) is opened and written to as it is,
      never removed or replaced;
    - a name that leads to this process's standard output or error is written through it, so that
      `--csv /dev/stdout > report.txt` fills report.txt.
    Nothing of a regular file is left when it is not finished. */
class OutputFile
{
public:
    explicit OutputFile (const juce::File& destination);
    ~OutputFile();

    OutputFile (const OutputFile&) = delete;
    OutputFile& operator= (const OutputFile&) = delete;

    /** False with `getError` set when it cannot be written. */
    bool open();

    /** Writes (buffered); a failure shows in `finish`. */
    void write (const void* data, size_t size);
    void write (const juce::String& text);

    /** Writes what is buffered and, for a regular file, names it; false with `getError` set. */
    bool finish();

    const juce::String& getError() const noexcept { return error; }
    const juce::File& getDestination() const noexcept { return destination; }

private:
    juce::File destination;
    std::unique_ptr<SafeOutputFile> regular;
    int descriptor = -1;
    bool ownsDescriptor = false;
    bool failed = false;
    std::string pending;
    juce::String error;

    bool flush();
    bool fail (const juce::String& what);
};

/** Writes a whole output in one go: the bytes, or the reason it could not be written. */
juce::String writeWholeOutput (const juce::File& destination, const void* data, size_t size);

} // namespace velmora::cli
