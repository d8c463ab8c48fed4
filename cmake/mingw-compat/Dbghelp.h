// JUCE includes the debugging helpers' header with Windows' capital D; MinGW's is all lower case,
// which a case-sensitive build machine does not take for the same file.
#pragma once
#include <dbghelp.h>
