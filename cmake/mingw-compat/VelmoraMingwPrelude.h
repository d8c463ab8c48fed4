// Read before every C++ file of the Windows build (cmake/WindowsX64.cmake).
#pragma once

// JUCE 8 includes <cstring> only on Linux, BSD and Android and uses memset and strlen everywhere;
// MSVC's headers bring it in on their way, MinGW's do not.
#include <cstring>

// Built with GCC for Windows, JUCE's JPEG reader names the library's boolean inside the namespace
// it includes the library in; the library itself takes Windows' boolean (rpcndr.h: unsigned char)
// and declares none. The same type again, where the reader looks for it.
namespace juce::jpeglibNamespace
{
typedef unsigned char boolean;
}

// JUCE 8 reads the processor's features with MSVC's __cpuid, from <intrin.h>, which it includes
// for MSVC alone; MinGW's <intrin.h> has the same function.
#include <intrin.h>
