/*
 * Sends text to the standard output, a file or nowhere, as the name given to open() decides.
 */
#include "RunOutput.h"

#include <iostream>

namespace velmora::cli
{

bool RunOutput::open (const juce::String& name)
{
    if (name.isEmpty())
        return true;

    if (name == "-")
    {
        toStandardOutput = true;
        return true;
    }

    file = juce::File::getCurrentWorkingDirectory().getChildFile (name);
    output = std::make_unique<OutputFile> (file);
    return output->open();
}

void RunOutput::write (const juce::String& text)
{
    if (toStandardOutput)
        std::cout << text << std::flush;
    else if (output != nullptr)
    {
        std::cout << std::flush; // the text before it, when this is the standard output by another name
        output->write (text);
    }
}

bool RunOutput::finish()
{
    // Without a file there is nothing to close, so an unnamed output and the standard output both
    // count as written.
    if (output == nullptr)
        return true;

    std::cout << std::flush;
    return output->finish();
}

} // namespace velmora::cli
