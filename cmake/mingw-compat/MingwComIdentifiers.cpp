// Identifiers JUCE 8's Windows code takes from MSVC and that MinGW does not give, defined once for
// the plug-in and for the host test programs (source/CMakeLists.txt, tests/HostFramework.cmake).

#include <windows.h>

#include <dxgi.h>
#include <sapi.h>

#define JUCE_CORE_INCLUDE_COM_SMART_PTR 1
#include <juce_core/juce_core.h>

// The Direct2D renderer asks for the identifier of a smart pointer's interface through the pointer
// (MSVC's __uuidof sees through it); MinGW's __uuidof is a template on the pointer's type, which has
// none. These give the interface's.
template <>
const GUID& __mingw_uuidof<juce::ComSmartPtr<IDXGISurface>>()
{
    return __mingw_uuidof<IDXGISurface>();
}

template <>
const GUID& __mingw_uuidof<juce::ComSmartPtr<IDXGIDevice>>()
{
    return __mingw_uuidof<IDXGIDevice>();
}

// The speech voice the accessibility code creates to announce: MSVC's sapi.lib defines its class
// identifier, MinGW has no such library. Windows' value.
extern "C" const CLSID CLSID_SpVoice = { 0x96749377, 0x3391, 0x11d2, { 0x9e, 0xe3, 0x00, 0xc0, 0x4f, 0x79, 0x73, 0x96 } };
