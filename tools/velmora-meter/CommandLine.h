#pragma once

#include "Options.h"

namespace velmora::cli
{

/** Parses the arguments (without the program name); on a mistake returns false and sets `error`. */
bool parseCommandLine (const juce::StringArray& arguments, Options& options, juce::String& error);

/** The usage text: every option with what it does and an example. */
juce::String usageText();

} // namespace velmora::cli
