#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace velmora::cli
{

/** One input of a run: a file as named on the command line or found in a folder, the standard
    input, the built-in reference programme, or an argument that names nothing to meter (with the
    reason). */
struct InputItem
{
    enum class Source
    {
        file,
        standardInput,
        reference
    };

    juce::String name; // as shown in the reports
    juce::File file;
    Source source = Source::file;
    juce::String problem; // not empty: this argument cannot be metered
    juce::int64 size = 1; // its share of the overall progress
    juce::String stem; // what names its outputs when several inputs share an output name
    juce::String relativePath; // its path within the folder given, or its file name
    bool inFolder = false; // found in a folder given, not named itself
    bool regularFile = false; // a file that can be read again (not a FIFO, a device or a socket)
};

/** What a listing of folders leaves out: the run's own outputs, earlier copies. */
using LeftOut = std::function<bool (const juce::File&)>;

/** The inputs of a run in the order given: "-" the standard input, each folder replaced by every
    file in it (in its subfolders too when `recursive`; hidden files and folders and what `leftOut`
    says left out), sorted by name; a folder with no files is an input with a problem, and so is a
    FIFO, a device or a socket found in a folder (read only when named, since reading one can wait
    for ever). No argument at all gives the standard input when it brings audio
    (`standardInputGiven`), else the reference programme. Inputs whose stems would be alike get
    stems of their own (with their extension, then their place). */
std::vector<InputItem> listInputs (const juce::StringArray& arguments, bool recursive, bool standardInputGiven, const LeftOut& leftOut = {});

/** Where the output of one input goes: the file named, or when several inputs share it, that name
    with the input's stem added (its file name without the extension; for a file found in a folder,
    its path within the folder with '-' between the parts). */
juce::File outputFileFor (const juce::String& outputName, const InputItem& input, bool severalInputs);

/** What the standard input is called in the reports. */
inline const char* const standardInputName = "standard input";

} // namespace velmora::cli
