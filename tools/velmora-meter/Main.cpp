// velmora-meter: Velmora's metering engine over audio files, from the command line.

#include "CommandLine.h"
#include "input/OpenInput.h"
#include "run/LibraryMessages.h"
#include "run/MergeRun.h"
#include "run/MeterRun.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <iostream>

using namespace velmora::cli;

int main (int argc, char* argv[])
{
    holdStandardStreams();
    const LibraryMessages libraryMessages;
    juce::ScopedJuceInitialiser_GUI juce;

    // A file grown past the size limit of the process fails its write, which is reported, rather
    // than ending the process.
    std::signal (SIGXFSZ, SIG_IGN);

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    Options options;
    juce::String usageError;

    if (! parseCommandLine (arguments, options, usageError))
    {
        printError (usageError + "\n(velmora-meter --help shows the usage)");
        return 2;
    }

    if (options.help)
    {
        std::cout << usageText();
        return 0;
    }

    if (options.version)
    {
        std::cout << "velmora-meter " << VELMORA_VERSION << "\n";
        return 0;
    }

    const int status = options.merge ? runMerge (options) : runMeter (options);

    // A report that did not reach the standard output whole (a full disk, a closed output) is an error.
    std::cout.flush();
    if (! std::cout)
    {
        printError ("the standard output cannot be written: the report is not whole");
        return 1;
    }

    return status;
}
