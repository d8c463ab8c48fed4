/*
 * Makes JUCE windows paint and close properly under Wine. prepareWindow is the step for each
 * window: it has the vertical blank wait settled once per process, then moves the window to the
 * software renderer. The wait is settled by overwriting one entry in the DXGI output's method
 * table with a function that sleeps when Wine's own wait fails. Outside Windows, isRunning is
 * false and the rest does nothing.
 */
#include "WineDisplay.h"

#if defined(_WIN32)

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <dxgi.h>

#include <atomic>
#include <mutex>

namespace velmora::wine
{
namespace
{
    using WaitForVBlank = HRESULT (STDMETHODCALLTYPE*) (IDXGIOutput*);

    // The wait's place in the display interface's table: IUnknown's three entries, IDXGIObject's
    // four, then IDXGIOutput's GetDesc, GetDisplayModeList, FindClosestMatchingMode, WaitForVBlank.
    constexpr int waitForVBlankEntry = 10;

    // Wine's original function, stored before the table entry is changed, so that a thread
    // arriving through the new entry finds it set.
    std::atomic<WaitForVBlank> winesWait { nullptr };

    // Reports success on both paths, because the painting thread checks whether it should end only
    // after a successful wait. The sleep keeps that thread from spinning when Wine's wait returns
    // at once.
    HRESULT STDMETHODCALLTYPE waitForVBlankOrAPeriod (IDXGIOutput* output)
    {
        if (const auto wait = winesWait.load(); wait != nullptr && wait (output) == S_OK)
            return S_OK;

        Sleep (16); // a 60 Hz display's period
        return S_OK;
    }

    // Takes no reference on the module, so there is nothing to free; an address outside every
    // module gives null.
    HMODULE moduleHolding (const void* address)
    {
        HMODULE module = nullptr;
        GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, static_cast<LPCWSTR> (address), &module);
        return module;
    }

    // The factory, adapter and output are created only to reach the table. They are released at
    // the end, while the changed entry stays in force.
    void replaceWinesWait()
    {
        IDXGIFactory1* factory = nullptr;
        if (FAILED (CreateDXGIFactory1 (__uuidof(IDXGIFactory1), reinterpret_cast<void**> (&factory))))
            return;

        IDXGIAdapter1* adapter = nullptr;
        IDXGIOutput* output = nullptr;

        if (SUCCEEDED (factory->EnumAdapters1 (0, &adapter)) && SUCCEEDED (adapter->EnumOutputs (0, &output)))
        {
            // A COM object begins with the pointer to its method table, so one dereference gives
            // the table and the offset gives the slot.
            auto** entry = *reinterpret_cast<void***> (output) + waitForVBlankEntry;

            // Only Wine's own wait is replaced, and only once: anything else in that entry is left alone.
            const auto dxgi = GetModuleHandleW (L"dxgi.dll");
            const auto ours = reinterpret_cast<void*> (&waitForVBlankOrAPeriod);

            // dxgi is tested for null because moduleHolding can also return null, and two nulls
            // would pass as a match.
            if (*entry != ours && dxgi != nullptr && moduleHolding (*entry) == dxgi)
            {
                HMODULE self = nullptr;
                DWORD protection = 0;

                // Pinning comes first: once the entry points into this module, unloading it would
                // leave other threads calling freed code. If either call fails, the table is left
                // untouched.
                if (GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN, static_cast<LPCWSTR> (ours), &self)
                    && VirtualProtect (entry, sizeof (void*), PAGE_READWRITE, &protection))
                {
                    winesWait = reinterpret_cast<WaitForVBlank> (*entry);
                    *reinterpret_cast<void* volatile*> (entry) = ours;
                    VirtualProtect (entry, sizeof (void*), protection, &protection);
                }
            }
        }

        if (output != nullptr)
            output->Release();
        if (adapter != nullptr)
            adapter->Release();
        factory->Release();
    }
} // namespace

bool isRunning()
{
    static const bool running = [] {
        const auto ntdll = GetModuleHandleW (L"ntdll.dll");
        return ntdll != nullptr && GetProcAddress (ntdll, "wine_get_version") != nullptr;
    }();
    return running;
}

void settleVerticalBlankWait()
{
    // Threads arriving together wait until the first has finished. An attempt that fails is not
    // repeated.
    static std::once_flag once;
    std::call_once (once, [] {
        if (isRunning())
            replaceWinesWait();
    });
}

} // namespace velmora::wine

#else

namespace velmora::wine
{
bool isRunning() { return false; }
void settleVerticalBlankWait() {}
} // namespace velmora::wine

#endif

namespace velmora::wine
{

void prepareWindow (juce::Component& window)
{
    auto* peer = window.getPeer();

    if (peer == nullptr || ! isRunning())
        return;

    settleVerticalBlankWait();
    // The index is -1 when the peer offers no such engine, and the window then keeps the one it
    // has.
    const int software = peer->getAvailableRenderingEngines().indexOf ("Software Renderer");

    if (software >= 0 && peer->getCurrentRenderingEngine() != software)
        peer->setCurrentRenderingEngine (software);
}

} // namespace velmora::wine
