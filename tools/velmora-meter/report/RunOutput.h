#pragma once

#include "output/OutputFile.h"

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

    /** Writes it whole; false when something could not be written. */
    bool finish();

    juce::File file;

    /** Why it could not be opened or written. */
    juce::String getError() const { return output != nullptr ? output->getError() : juce::String(); }

private:
    std::unique_ptr<OutputFile> output;
    bool toStandardOutput = false;
};

} // namespace velmora::cli
