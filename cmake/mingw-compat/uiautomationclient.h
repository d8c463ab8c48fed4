// Text attributes of Windows 10's UI Automation that MinGW's headers lack, for JUCE's text
// provider, with the values Windows documents for them.
#pragma once
#include_next <uiautomationclient.h>

#ifndef UIA_IsReadOnlyAttributeId
#define UIA_IsReadOnlyAttributeId 40015
#endif

#ifndef UIA_CaretPositionAttributeId
#define UIA_CaretPositionAttributeId 40038

enum CaretPosition
{
    CaretPosition_Unknown = 0,
    CaretPosition_EndOfLine = 1,
    CaretPosition_BeginningOfLine = 2
};
#endif
