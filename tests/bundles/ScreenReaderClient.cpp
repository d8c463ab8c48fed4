// A screen reader's view of a window, from a process of its own as screen readers are: every
// element under the window (and its child windows) through the platform's UI Automation client,
// one line each, "name<TAB>value", depth first, into a file. Usage:
//     velmora_screen_reader <window handle> <output file>
//
// It calls the flat client functions uiautomationcore.dll exports (the compiler's headers
// declare only the provider side).

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using Node = void*;

FILE* out = stdout;

// Passed by pointer into uiautomationcore.dll, so the layout has to match the library's own
// condition structure.
struct Condition
{
    int type; // 0: every element
};

// Also read by the library: the order and types of the fields are part of the call. With both
// counts at 0 it asks for no properties in advance; text fetches them one by one.
struct CacheRequest
{
    Condition* view;
    int scope; // 1: the element itself
    int* properties;
    int propertyCount;
    int* patterns;
    int patternCount;
    int mode; // 1: in full
};

// Null until main has filled them through find; the functions below call them unchecked, so none
// may run before that.
HRESULT (WINAPI* nodeFromHandle) (HWND, Node*) = nullptr;
HRESULT (WINAPI* getPropertyValue) (Node, int, VARIANT*) = nullptr;
HRESULT (WINAPI* navigate) (Node, int, Condition*, CacheRequest*, SAFEARRAY**, BSTR*) = nullptr;
BOOL (WINAPI* nodeRelease) (Node) = nullptr;
HRESULT (WINAPI* nodeFromVariant) (VARIANT*, Node*) = nullptr;

constexpr int nameProperty = 30005, valueProperty = 30045, firstChild = 3, nextSibling = 1;

// The signature comes from the variable passed in, and nothing checks it against the export, so
// the declarations above must be right.
template <typename Function>
bool find (HMODULE module, Function& function, const char* name)
{
    function = reinterpret_cast<Function> (reinterpret_cast<void*> (GetProcAddress (module, name)));
    return function != nullptr;
}

// Gives an empty string when the call fails or the property is not a string, so print still writes
// its tab and both columns.
std::string text (Node node, int property)
{
    VARIANT value;
    VariantInit (&value);
    std::string result;

    if (SUCCEEDED (getPropertyValue (node, property, &value)) && value.vt == VT_BSTR && value.bstrVal != nullptr)
    {
        // Given -1, the length counts the terminating zero: "VU" needs 3. On failure it is 0, and
        // the one zeroed byte in the vector reads as an empty string.
        const int length = WideCharToMultiByte (CP_UTF8, 0, value.bstrVal, -1, nullptr, 0, nullptr, nullptr);
        std::vector<char> utf8 (static_cast<size_t> (length > 0 ? length : 1));
        WideCharToMultiByte (CP_UTF8, 0, value.bstrVal, -1, utf8.data(), length, nullptr, nullptr);
        result = utf8.data();
    }

    VariantClear (&value);
    return result;
}

// The caller owns the node returned and must release it. Null means either no neighbour in that
// direction or a failed call; a failure also leaves a line starting with "!" in the output.
Node step (Node node, int direction)
{
    Condition everything { 0 };
    CacheRequest request { &everything, 1, nullptr, 0, nullptr, 0, 1 };
    SAFEARRAY* data = nullptr;
    BSTR structure = nullptr;
    const auto result = navigate (node, direction, &everything, &request, &data, &structure);

    // Freed before the result is checked, so the failure path does not leak it.
    if (structure != nullptr)
        SysFreeString (structure);

    if (FAILED (result))
    {
        std::fprintf (out, "!UiaNavigate failed: %08lx\n", static_cast<unsigned long> (result));
        return nullptr;
    }

    Node next = nullptr;

    if (data != nullptr)
    {
        // The array has two dimensions, and the node reached is its element [0, 0]. If the array
        // is empty, reading that element fails and next stays null.
        LONG index[2] = { 0, 0 };
        VARIANT first;
        VariantInit (&first);

        if (SUCCEEDED (SafeArrayGetElement (data, index, &first)))
            nodeFromVariant (&first, &next);

        VariantClear (&first);
        SafeArrayDestroy (data);
    }

    return next;
}

void print (Node node) { std::fprintf (out, "%s\t%s\n", text (node, nameProperty).c_str(), text (node, valueProperty).c_str()); }

// Prints what lies below the node, not the node itself, down to eight levels. An element is
// counted after its subtree is done, so up to seven open ancestors can come on top of the limit of
// 200.
void readTree (Node node, int depth, int& count)
{
    for (auto* child = depth < 8 ? step (node, firstChild) : nullptr; child != nullptr && count < 200; ++count)
    {
        print (child);
        readTree (child, depth + 1, count);
        // The sibling is looked up from child, so this has to come before child is released.
        auto* next = step (child, nextSibling);
        nodeRelease (child);
        child = next;
    }
}

// Returning TRUE keeps the enumeration going; the list is the vector main passes as LPARAM.
BOOL CALLBACK addChild (HWND child, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*> (list)->push_back (child);
    return TRUE;
}
} // namespace

// Returns 2 for bad arguments or an unwritable file and 3 when the client functions are not found.
// A window that cannot be read still ends in 0, so a caller has to look for lines starting with
// "!".
int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: velmora_screen_reader <window handle> <output file>\n");
        return 2;
    }

    // Binary mode keeps each line end a single "\n" instead of the "\r\n" of Windows text mode.
    out = std::fopen (argv[2], "wb");

    if (out == nullptr)
    {
        std::fprintf (stderr, "velmora_screen_reader: %s cannot be written\n", argv[2]);
        return 2;
    }

    auto* module = LoadLibraryW (L"uiautomationcore.dll");

    if (module == nullptr || ! find (module, nodeFromHandle, "UiaNodeFromHandle") || ! find (module, getPropertyValue, "UiaGetPropertyValue")
        || ! find (module, navigate, "UiaNavigate") || ! find (module, nodeRelease, "UiaNodeRelease")
        || ! find (module, nodeFromVariant, "UiaHUiaNodeFromVariant"))
    {
        std::fprintf (out, "!uiautomationcore.dll lacks the client functions\n");
        std::fclose (out);
        return 3;
    }

    CoInitializeEx (nullptr, COINIT_MULTITHREADED);
    // The handle is read as a decimal number; hexadecimal with "0x" would come out as 0.
    auto* window = reinterpret_cast<HWND> (static_cast<uintptr_t> (std::strtoull (argv[1], nullptr, 10)));
    std::vector<HWND> windows { window };
    EnumChildWindows (window, addChild, reinterpret_cast<LPARAM> (&windows));
    // Shared by all windows: once the limit in readTree is reached, later windows get just the
    // line for their root.
    int count = 0;

    for (auto* w : windows)
    {
        Node root = nullptr;

        if (const auto result = nodeFromHandle (w, &root); FAILED (result) || root == nullptr)
        {
            std::fprintf (out, "!UiaNodeFromHandle failed: %08lx\n", static_cast<unsigned long> (result));
            continue;
        }

        print (root);
        readTree (root, 0, count);
        nodeRelease (root);
    }

    std::fclose (out);
    CoUninitialize();
    return 0;
}
