#pragma once

#include "host/ReaperInterfaces.h"

#include <pluginterfaces/vst/ivsthostapplication.h>

#include <string>
#include <vector>

namespace velmora::reaper_host
{

/** REAPER's interface identifiers, byte for byte as REAPER passes them: its four words in COM order
    on Windows (the first word, then the two halves of the second, least significant byte first;
    the rest as written), most significant byte first elsewhere. Written out here, not derived from
    the plug-in's declarations, so that a wrong layout there cannot agree with itself. */
#if defined(_WIN32)
inline constexpr unsigned char reaperEmbedInterfaceBytes[16] = {
    0xE7, 0xF9, 0x9B, 0x04, 0x74, 0xBC, 0xD0, 0xEA, 0xC4, 0x10, 0x1E, 0x86, 0x7F, 0x72, 0x59, 0x81
};
inline constexpr unsigned char reaperHostApplicationBytes[16] = {
    0x36, 0x5E, 0x65, 0x79, 0xEE, 0x77, 0x67, 0x42, 0xA5, 0x73, 0xFE, 0xF7, 0x49, 0x12, 0xC2, 0x7C
};
#else
inline constexpr unsigned char reaperEmbedInterfaceBytes[16] = {
    0x04, 0x9B, 0xF9, 0xE7, 0xBC, 0x74, 0xEA, 0xD0, 0xC4, 0x10, 0x1E, 0x86, 0x7F, 0x72, 0x59, 0x81
};
inline constexpr unsigned char reaperHostApplicationBytes[16] = {
    0x79, 0x65, 0x5E, 0x36, 0x77, 0xEE, 0x42, 0x67, 0xA5, 0x73, 0xFE, 0xF7, 0x49, 0x12, 0xC2, 0x7C
};
#endif

/** REAPER's side, as far as the embedded meter sees it: a host context that answers
    IReaperHostApplication (and the plain VST3 host application), one track of effects, and the
    four track-effect functions over it. */
class FakeReaper : public reaper::IReaperHostApplication, public Steinberg::Vst::IHostApplication
{
public:
    FakeReaper();
    virtual ~FakeReaper();

    /** The effects on the track ("fx_ident" of each), and its input effects. */
    std::vector<std::string> effects { "VST3: Velmora (Torresonante)" };
    std::vector<std::string> inputEffects;

    /** Ways to break REAPER's side. */
    bool answersReaperInterface = true;
    bool hasTrack = true;
    bool nameQueryFails = false;
    std::string missingFunction;

    /** Every TrackFX_Show call: effect index and flag. */
    std::vector<std::pair<int, int>> shown;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    void* PLUGIN_API getReaperApi (const char* name) override;
    void* PLUGIN_API getReaperParent (Steinberg::uint32 flags) override;
    void* PLUGIN_API reaperExtended (Steinberg::uint32, void*, void*, void*) override { return nullptr; }

    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID, Steinberg::TUID, void** object) override;
};

/** REAPER's bitmap: pixels in rows of a given span, possibly stored bottom up, with an advisory
    scale in 24.8 fixed point. */
class FakeBitmap : public reaper::Bitmap
{
public:
    FakeBitmap (int width, int height, int rowSpan = 0, bool flipped = false, int scale = 0);

    std::vector<unsigned int> pixels;
    bool withoutPixels = false;

    /** The pixel at (x, y) as the picture shows it, top row first, whatever the storage. */
    unsigned int at (int x, int y) const;

    /** Keeps the picture as a PNG in the folder named by VELMORA_REAPER_PICTURES, if it is set, for
        looking at what REAPER would show. */
    void keep (const std::string& name) const;

    unsigned int* getBits() override { return withoutPixels ? nullptr : pixels.data(); }
    int getWidth() override { return width; }
    int getHeight() override { return height; }
    int getRowSpan() override { return rowSpan; }
    bool isFlipped() override { return flipped; }
    void resize (int, int) override {}
    void* getDC() override { return nullptr; }
    reaper::IntPtr Extended (int id, void*) override { return id == reaper::advisoryScaling ? scale : 0; }

private:
    int width, height, rowSpan;
    bool flipped;
    int scale;
};

} // namespace velmora::reaper_host
