// Windows' wmsdk.h brings in the Windows Media error codes (NS_E_NO_MORE_SAMPLES, which JUCE's
// Windows Media reader tests for); MinGW's does not include nserror.h.
#pragma once
#include_next <wmsdk.h>
#include <nserror.h>
