#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace velmora::cli
{

/** An output file of the run (--csv, --jsonl), or the standard output for "-". */
class RunOutput
{
public:
    /** Opens the output named (nothing for an empty name); false when it cannot be written. */
    bool open (const juce::String& name);

    void write (const juce::String& text);

    /** Flushes it; false when something could not be written. */
    bool finish();

    juce::File file;

private:
    std::unique_ptr<juce::FileOutputStream> stream;
    bool toStandardOutput = false;
};

} // namespace velmora::cli
