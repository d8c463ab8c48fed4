#pragma once

#include "Options.h"

namespace velmora::cli
{

/** Parses the arguments (without the program name); on a mistake returns false and sets `error`. */
bool parseCommandLine (const juce::StringArray& arguments, Options& options, juce::String& error);

/** The usage text: every option with what it does and an example. */
juce::String usageText();

/** What velmora-meter does, in paragraphs wrapped for a terminal (the help's and the manual's). */
juce::String descriptionText();

/** What the exit status says, wrapped the same way. */
juce::String exitStatusText();

} // namespace velmora::cli
