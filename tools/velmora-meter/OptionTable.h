#pragma once

#include "Options.h"

#include <vector>

namespace velmora::cli
{

/** One option: its names, the name of its value (none for a switch), what it does, an example,
    and how it is taken into the options (returning an error message, or empty). */
struct OptionSpec
{
    const char* name;
    const char* alias;
    const char* value;
    const char* help;
    const char* example;
    juce::String (*apply) (Options&, const juce::String&);
};

/** Every option, in the order the help lists them. */
const std::vector<OptionSpec>& optionTable();

} // namespace velmora::cli
