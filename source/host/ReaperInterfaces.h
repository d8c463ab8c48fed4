#pragma once

// The few interfaces, messages and structures of REAPER's plug-in extensions that the embedded
// meter speaks, declared here from their published layout.

#include <pluginterfaces/base/funknown.h>

#include <cstdint>

namespace reaper
{

/** A pointer-sized integer, as the messages pass their parameters. */
using IntPtr = std::intptr_t;

// COM-style interfaces: their objects are destroyed through release(), never through a pointer to
// the interface, and a virtual destructor would shift every method in the table.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

/** The interface through which REAPER asks a plug-in's edit controller to draw itself inside
    REAPER's own track panels. */
class IReaperUIEmbedInterface : public Steinberg::FUnknown
{
public:
    virtual IntPtr PLUGIN_API embed_message (int message, IntPtr parameter2, IntPtr parameter3) = 0;
};

/** What REAPER offers a plug-in through the host context it initialises it with. */
class IReaperHostApplication : public Steinberg::FUnknown
{
public:
    /** A function of REAPER's API by name, or nothing. */
    virtual void* PLUGIN_API getReaperApi (const char* name) = 0;

    /** With flag 1: the track the plug-in is on. */
    virtual void* PLUGIN_API getReaperParent (Steinberg::uint32 flags) = 0;

    virtual void* PLUGIN_API reaperExtended (Steinberg::uint32 call, void* parameter1, void* parameter2, void* parameter3) = 0;
};

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

/** The identifiers, laid out from their four words as the VST3 interfaces' own are (the COM byte
    order on Windows, plain order elsewhere). */
inline constexpr Steinberg::TUID uiEmbedInterfaceId = INLINE_UID (0x049BF9E7, 0xBC74EAD0, 0xC4101E86, 0x7F725981);
inline constexpr Steinberg::TUID hostApplicationId = INLINE_UID (0x79655E36, 0x77EE4267, 0xA573FEF7, 0x4912C27C);

/** The messages of the embedded user interface. */
enum EmbedMessage : int
{
    isSupported = 0,
    paint = 0x000F,
    getMinMaxInfo = 0x0024,
    leftButtonDown = 0x0201
};

/** REAPER's bitmap, as the paint message hands it over: 32-bit premultiplied ARGB pixels, one
    unsigned int each. */
class Bitmap
{
public:
    virtual ~Bitmap() = default;
    virtual unsigned int* getBits() = 0;
    virtual int getWidth() = 0;
    virtual int getHeight() = 0;
    virtual int getRowSpan() = 0; // in pixels
    virtual bool isFlipped() = 0;
    virtual void resize (int width, int height) = 0;
    virtual void* getDC() = 0;
    virtual IntPtr Extended (int id, void* data) = 0;
};

/** The call of Bitmap::Extended that gives the advisory scale of the drawing, in 24.8 fixed point
    (or 0 when there is none). */
inline constexpr int advisoryScaling = 0x2003;

/** What the get-min-max-info message fills in. Aspects are width : height in 16.16 fixed point. */
struct SizeHints
{
    int preferredAspect;
    int minimumAspect;
    int reserved[4];
    int minimumWidth, minimumHeight, maximumWidth, maximumHeight;
};

/** What comes with a paint message (the painter needs none of it). */
struct DrawInfo
{
    double reserved1;
    int reserved2;
    double reserved3;
    int width, height, mouseX, mouseY;
    IntPtr extraFlags;
};

/** REAPER's track effect functions, by the names getReaperApi knows them. */
namespace api
{
    using GetCount = int (*) (void* track);
    using GetNamedConfigParm = bool (*) (void* track, int effect, const char* name, char* text, int textSize);
    using Show = void (*) (void* track, int effect, int flag);

    inline constexpr const char* trackFxGetCount = "TrackFX_GetCount";
    inline constexpr const char* trackFxGetRecCount = "TrackFX_GetRecCount";
    inline constexpr const char* trackFxGetNamedConfigParm = "TrackFX_GetNamedConfigParm";
    inline constexpr const char* trackFxShow = "TrackFX_Show";

    /** REAPER numbers a track's input effects from here. */
    inline constexpr int firstInputEffect = 0x1000000;

    /** TrackFX_Show's flag for the effect's floating window. */
    inline constexpr int showFloatingWindow = 3;
}

} // namespace reaper
