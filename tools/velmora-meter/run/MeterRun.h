#pragma once

#include "Options.h"

namespace velmora::cli
{

/** Writes one line on the error stream, whole, with the program's name in front: the decoders'
    libraries write warnings of their own there from the worker threads, and a line written piece by
    piece could be split by one. */
void printError (const juce::String& message);

/** Meters every input the options name, several at once, and writes every output asked for in the
    order the inputs were given; returns the exit status (0 when every input was metered and every
    output written, 1 otherwise). */
int runMeter (const Options& options);

} // namespace velmora::cli
