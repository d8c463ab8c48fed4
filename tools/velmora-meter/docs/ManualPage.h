#pragma once

#include <juce_core/juce_core.h>

namespace velmora::cli
{

/** velmora-meter's manual page (roff, man macros), made from the option table and the help's texts:
    NAME, SYNOPSIS, DESCRIPTION, OPTIONS, EXIT STATUS, EXAMPLES, FILES, SEE ALSO. */
juce::String manualPage();

/** A bash completion of velmora-meter, made from the option table: the options, the fixed values of
    those that take a few, folders or files for those that take one, and files for the inputs. */
juce::String bashCompletion();

} // namespace velmora::cli
