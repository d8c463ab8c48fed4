/*
 * Plays the host side of the embedded meter tests: it answers interface queries, hands out
 * track-effect functions by name and supplies bitmaps to paint into. Those functions are plain C
 * callbacks without an object argument, so they find their data through one file-level pointer
 * that the FakeReaper constructor sets and its destructor clears. The fake must therefore outlive
 * every call made through them, and only one may exist at a time. Tests change its public fields
 * to make a query fail, then read back the recorded show calls or the painted pixels.
 */
#include "FakeReaper.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <cstring>

namespace velmora::reaper_host
{

using namespace Steinberg;

namespace
{
    // REAPER's functions are plain C functions: they reach the one fake REAPER through this.
    FakeReaper* current = nullptr;
    // Only the address matters: it serves as the opaque track handle, and the callbacks compare
    // against it.
    char trackObject = 0;

    int getCount (void* track) { return track == &trackObject ? static_cast<int> (current->effects.size()) : 0; }
    int getRecCount (void* track) { return track == &trackObject ? static_cast<int> (current->inputEffects.size()) : 0; }

    bool getNamedConfigParm (void* track, int effect, const char* name, char* text, int size)
    {
        if (track != &trackObject || current->nameQueryFails || std::strcmp (name, "fx_ident") != 0 || size < 1)
            return false;

        const bool input = effect >= reaper::api::firstInputEffect;
        const auto& list = input ? current->inputEffects : current->effects;
        // A negative effect number becomes a huge size_t here, so the bounds check below rejects
        // it too.
        const auto index = static_cast<size_t> (input ? effect - reaper::api::firstInputEffect : effect);

        if (index >= list.size())
            return false;

        // strncpy leaves no terminator when it truncates, hence the explicit one; with size 1 the
        // result is just an empty string.
        std::strncpy (text, list[index].c_str(), static_cast<size_t> (size) - 1);
        text[size - 1] = 0;
        return true;
    }

    void show (void* track, int effect, int flag)
    {
        if (track == &trackObject)
            current->shown.emplace_back (effect, flag);
    }
}

FakeReaper::FakeReaper() { current = this; }

FakeReaper::~FakeReaper() { current = nullptr; }

tresult PLUGIN_API FakeReaper::queryInterface (const TUID iid, void** object)
{
    // With answersReaperInterface off, this identifier falls through to kNoInterface while the
    // plain host interface still answers.
    if (std::memcmp (iid, reaperHostApplicationBytes, sizeof (TUID)) == 0 && answersReaperInterface)
    {
        *object = static_cast<reaper::IReaperHostApplication*> (this);
        return kResultOk;
    }

    if (FUnknownPrivate::iidEqual (iid, Vst::IHostApplication::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
    {
        *object = static_cast<Vst::IHostApplication*> (this);
        return kResultOk;
    }

    *object = nullptr;
    return kNoInterface;
}

void* PLUGIN_API FakeReaper::getReaperApi (const char* name)
{
    const std::string wanted (name);

    // Tested before the known names, so a function implemented below can still be reported as
    // absent.
    if (wanted == missingFunction)
        return nullptr;

    if (wanted == reaper::api::trackFxGetCount)
        return reinterpret_cast<void*> (&getCount);

    if (wanted == reaper::api::trackFxGetRecCount)
        return reinterpret_cast<void*> (&getRecCount);

    if (wanted == reaper::api::trackFxGetNamedConfigParm)
        return reinterpret_cast<void*> (&getNamedConfigParm);

    if (wanted == reaper::api::trackFxShow)
        return reinterpret_cast<void*> (&show);

    return nullptr;
}

void* PLUGIN_API FakeReaper::getReaperParent (uint32 flags) { return flags == 1 && hasTrack ? &trackObject : nullptr; }

tresult PLUGIN_API FakeReaper::getName (Vst::String128 name)
{
    const char text[] = "REAPER";

    // sizeof counts the terminator, so seven characters are copied, the last being zero.
    for (size_t i = 0; i < sizeof (text); ++i)
        name[i] = static_cast<Vst::TChar> (text[i]);

    return kResultOk;
}

tresult PLUGIN_API FakeReaper::createInstance (TUID, TUID, void** object)
{
    *object = nullptr;
    return kNoInterface;
}

FakeBitmap::FakeBitmap (int w, int h, int span, bool isFlipped, int advisoryScale)
    : width (w), height (h), rowSpan (span > 0 ? span : w), flipped (isFlipped), scale (advisoryScale)
{
    // The marker value reveals pixels a paint never touched, including row padding. Clamping keeps
    // a negative size from becoming a huge allocation.
    pixels.assign (static_cast<size_t> (std::max (rowSpan, 0)) * static_cast<size_t> (std::max (height, 0)), 0xDEADBEEFu);
}

unsigned int FakeBitmap::at (int x, int y) const
{
    // In a flipped bitmap of height 100, y = 0 reads stored row 99; with a span of 256 that row
    // starts at index 25344.
    const int row = flipped ? height - 1 - y : y;
    return pixels[static_cast<size_t> (row) * static_cast<size_t> (rowSpan) + static_cast<size_t> (x)];
}

void FakeBitmap::keep (const std::string& name) const
{
    const char* folder = std::getenv ("VELMORA_REAPER_PICTURES");

    if (folder == nullptr || width <= 0 || height <= 0)
        return;

    juce::Image image (juce::Image::ARGB, width, height, false);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour (at (x, y)));

    const auto file = juce::File (folder).getChildFile (name + ".png");
    // FileOutputStream appends to an existing file, so an earlier picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

} // namespace velmora::reaper_host
