// What Windows 10's UI Automation headers declare and MinGW's do not, for JUCE's accessibility
// providers: the second selection interface (Windows 10 version 1709), with Windows' identifier
// and its methods in Windows' order, for the virtual table is the interface.
#pragma once
#include_next <uiautomationcore.h>

#if defined(__cplusplus) && ! defined(__ISelectionProvider2_INTERFACE_DEFINED__)
#define __ISelectionProvider2_INTERFACE_DEFINED__
DEFINE_GUID (IID_ISelectionProvider2, 0x14f68475, 0xee1c, 0x44f6, 0xa8, 0x69, 0xd2, 0x39, 0x38, 0x1f, 0x0f, 0xe7);

MIDL_INTERFACE ("14f68475-ee1c-44f6-a869-d239381f0fe7")
ISelectionProvider2 : public ISelectionProvider
{
public:
    virtual HRESULT STDMETHODCALLTYPE get_FirstSelectedItem (IRawElementProviderSimple * *retVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_LastSelectedItem (IRawElementProviderSimple * *retVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentSelectedItem (IRawElementProviderSimple * *retVal) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ItemCount (int* retVal) = 0;
};
__CRT_UUID_DECL (ISelectionProvider2, 0x14f68475, 0xee1c, 0x44f6, 0xa8, 0x69, 0xd2, 0x39, 0x38, 0x1f, 0x0f, 0xe7)
#endif
