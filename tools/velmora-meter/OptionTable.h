#pragma once

#include "Options.h"

#include <vector>

namespace velmora::cli
{

/** One option: its names, the name of its value (none for a switch), what it does, an example,
    how it is taken into the options (returning an error message, or empty), and the values it
    takes where they are a fixed few (for the shell's completion). */
struct OptionSpec
{
    const char* name;
    const char* alias;
    const char* value;
    const char* help;
    const char* example;
    juce::String (*apply) (Options&, const juce::String&);
    juce::StringArray (*choices)() = nullptr;
};

/** Every option, in the order the help lists them. */
const std::vector<OptionSpec>& optionTable();

} // namespace velmora::cli
