/*
 * Sends text to a file, to the standard output, or nowhere when open was given an empty name, in
 * which case finish still succeeds.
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
    // FileOutputStream appends to an existing file, so the old one has to go first.
    file.deleteFile();
    stream = std::make_unique<juce::FileOutputStream> (file);
    return stream->openedOk();
}

void RunOutput::write (const juce::String& text)
{
    if (toStandardOutput)
        std::cout << text << std::flush;
    else if (stream != nullptr)
        *stream << text;
}

bool RunOutput::finish()
{
    if (stream == nullptr)
        return true;

    stream->flush();
    return stream->getStatus().wasOk();
}

} // namespace velmora::cli
