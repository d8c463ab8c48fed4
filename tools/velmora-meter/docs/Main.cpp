// Writes velmora-meter's manual page and bash completion, made from its option table, into a folder:
// the build runs it, and the packages install what it writes.

#include "docs/ManualPage.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: velmora-meter-docs FOLDER\n";
        return 2;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])));

    for (const auto& [name, text] : { std::pair<const char*, juce::String> { "velmora-meter.1", velmora::cli::manualPage() },
                                      { "velmora-meter.bash-completion", velmora::cli::bashCompletion() } })
    {
        const auto file = folder.getChildFile (name);

        if (! file.replaceWithText (text, false, false, "\n"))
        {
            std::cerr << "velmora-meter-docs: " << file.getFullPathName() << ": cannot be written\n";
            return 1;
        }
    }

    return 0;
}
