// velmora-meter: Velmora's metering engine over audio files, from the command line.

#include "CommandLine.h"
#include "MeterRun.h"

#include <juce_events/juce_events.h>

#include <iostream>

using namespace velmora::cli;

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;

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
        std::cout << "velmora-meter " << JucePlugin_VersionString << "\n";
        return 0;
    }

    return runMeter (options);
}
