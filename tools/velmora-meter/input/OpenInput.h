#pragma once

#include "Opening.h"

namespace velmora::cli
{

/** Opens a file named on the command line or found in a folder: libsndfile reads the formats it
    knows, FFmpeg's libraries the others. A FIFO, a pipe or a socket given by name is read as a
    stream. `audioStream` chooses among a container's audio streams (from 1). */
Opening openAudioFile (const juce::File& file, int audioStream);

/** Called first thing: a standard stream the process was started without (`<&-`, `>&-`) is given
    /dev/null (the input) or /dev/full (the outputs, where every write fails), so that no
    descriptor the process opens later (the framework's own sockets) takes its number; a closed
    standard input is then said to be so, and a report for a closed standard output fails. */
void holdStandardStreams();

/** Opens the standard input as a stream, its format told by its content. */
Opening openStandardInput (int audioStream);

/** Whether the standard input brings something to meter when no file is given: a pipe, a FIFO, a
    socket or a redirected file, not a terminal or a device such as /dev/null. */
bool standardInputBringsAudio();

/** The formats that can be read, in words, for messages and the help. */
juce::String readableFormatsText();

} // namespace velmora::cli
