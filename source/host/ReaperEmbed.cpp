/*
 * Lets REAPER show the compact meter inside its own panels and open the plug-in window on a click.
 * The host asks queryIEditController for the embed interface and receives embeddedUI, whose
 * embed_message then passes each request on to paint, fillSizeHints or showPluginWindow.
 * setIHostApplication supplies the host pointer that only the click needs, so painting works
 * without it. The picture and the face layers are kept from one paint to the next.
 */
#include "ReaperEmbed.h"
#include "EmbeddedMeter.h"

#include "processor/VelmoraAudioProcessor.h"
#include "ui/SoftwareImage.h"

#include <cstring>

namespace velmora
{

namespace
{
    // The size is taken from the type because array parameters are really pointers, and sizeof (a)
    // would compare only a pointer's worth of bytes.
    bool sameId (const Steinberg::TUID a, const Steinberg::TUID b) noexcept { return std::memcmp (a, b, sizeof (Steinberg::TUID)) == 0; }

    double secondsNow() { return juce::Time::getMillisecondCounterHiRes() / 1000.0; }

    /** The track's effects as REAPER numbers them: the effects, then the input effects. */
    juce::Array<int> effectIndices (int effects, int inputEffects)
    {
        juce::Array<int> indices;

        // Two effects and one input effect give 0, 1 and firstInputEffect.
        for (int j = 0; j < effects + inputEffects; ++j)
            indices.add (j < effects ? j : reaper::api::firstInputEffect + (j - effects));

        return indices;
    }
}

//==============================================================================
Steinberg::tresult PLUGIN_API ReaperEmbed::EmbeddedUI::queryInterface (const Steinberg::TUID requested, void** object)
{
    if (object == nullptr)
        return Steinberg::kInvalidArgument;

    if (sameId (requested, reaper::uiEmbedInterfaceId))
    {
        // By the COM rule the caller receives a reference of its own and releases it when done.
        addRef();
        *object = static_cast<reaper::IReaperUIEmbedInterface*> (this);
        return Steinberg::kResultOk;
    }

    *object = nullptr;
    return Steinberg::kNoInterface;
}

Steinberg::uint32 PLUGIN_API ReaperEmbed::EmbeddedUI::addRef() { return ++references; }

// Reaching zero deletes nothing: the object belongs to the ReaperEmbed around it, and the count
// only serves the interface's contract.
Steinberg::uint32 PLUGIN_API ReaperEmbed::EmbeddedUI::release() { return --references; }

// What the two parameters hold depends on the message; for a paint they are pointers to the bitmap
// and the draw info. 0 tells the host that the message was not handled.
reaper::IntPtr PLUGIN_API ReaperEmbed::EmbeddedUI::embed_message (int message, reaper::IntPtr parameter2, reaper::IntPtr parameter3)
{
    switch (message)
    {
        case reaper::isSupported: return 1;

        case reaper::paint: return embed.paint (reinterpret_cast<reaper::Bitmap*> (parameter2), reinterpret_cast<const reaper::DrawInfo*> (parameter3)) ? 1 : 0;

        case reaper::getMinMaxInfo:
            if (parameter3 == 0)
                return 0;

            fillSizeHints (*reinterpret_cast<reaper::SizeHints*> (parameter3));
            return 1;

        // The click counts as handled even when showPluginWindow finds nothing it can open.
        case reaper::leftButtonDown: embed.showPluginWindow(); return 1;

        default: return 0;
    }
}

//==============================================================================
ReaperEmbed::ReaperEmbed (VelmoraAudioProcessor& owner) : clock (secondsNow), processor (owner) {}

ReaperEmbed::~ReaperEmbed() { forgetHost(); }

int32_t ReaperEmbed::queryIEditController (const Steinberg::TUID requested, void** object)
{
    if (object == nullptr)
        return Steinberg::kInvalidArgument;

    if (sameId (requested, reaper::uiEmbedInterfaceId))
    {
        embeddedUI.addRef();
        *object = static_cast<reaper::IReaperUIEmbedInterface*> (&embeddedUI);
        return Steinberg::kResultOk;
    }

    *object = nullptr;
    return Steinberg::kNoInterface;
}

void ReaperEmbed::setIHostApplication (Steinberg::FUnknown* newHost)
{
    // The old host is let go first, so a repeated call leaks no reference and a null host simply
    // leaves none.
    forgetHost();
    void* answer = nullptr;

    // A successful query hands over a reference, which forgetHost later gives back.
    if (newHost != nullptr && newHost->queryInterface (reaper::hostApplicationId, &answer) == Steinberg::kResultOk && answer != nullptr)
        host = static_cast<reaper::IReaperHostApplication*> (answer);
}

void ReaperEmbed::forgetHost()
{
    if (host != nullptr)
        host->release();

    // Cleared so that a second call, such as the destructor's, does not release the same reference
    // twice.
    host = nullptr;
}

void ReaperEmbed::fillSizeHints (reaper::SizeHints& hints) noexcept
{
    hints.preferredAspect = 0x20000; // width : height = 2 : 1, in 16.16
    hints.minimumAspect = 0x8000; // 1 : 2
    hints.minimumWidth = 40;
    hints.minimumHeight = 20;
    hints.maximumWidth = 400;
    hints.maximumHeight = 200;
}

bool ReaperEmbed::paint (reaper::Bitmap* bitmap, const reaper::DrawInfo* drawInfo)
{
    if (bitmap == nullptr || drawInfo == nullptr)
        return false;

    // The row span is counted in 32-bit pixels, not bytes, which is why it can be compared with
    // the width and added to bits directly.
    const int width = bitmap->getWidth(), height = bitmap->getHeight(), rowSpan = bitmap->getRowSpan();
    auto* bits = bitmap->getBits();

    // A row span narrower than the width would have the rows overrun each other and the bitmap.
    if (width <= 0 || height <= 0 || bits == nullptr || rowSpan < width)
        return false;

    // The answer is in 256ths: 512 means scale 2. Anything below 1 counts as no answer and gives
    // scale 1.
    const auto advisory = bitmap->Extended (reaper::advisoryScaling, nullptr);
    const float scale = advisory < 1 ? 1.0f : static_cast<float> (advisory) / 256.0f;

    prepareSoftwareImage (picture, width, height);

    paintEmbeddedMeter (processor, picture, scale, clock(), &layers);

    // Both are premultiplied ARGB, one 32-bit word a pixel; a flipped bitmap keeps its rows bottom up.
    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
    const bool flipped = bitmap->isFlipped();

    for (int row = 0; row < height; ++row)
    {
        // In a flipped bitmap 100 rows high, row 0 goes to row 99. The product is formed in size_t
        // so that a large bitmap cannot overflow an int.
        auto* destination = bits + static_cast<size_t> (flipped ? height - 1 - row : row) * static_cast<size_t> (rowSpan);
        // Rows are copied one by one because the two images may have different strides; only the
        // visible width is written, at 4 bytes a pixel.
        std::memcpy (destination, pixels.getLinePointer (row), static_cast<size_t> (width) * 4);
    }

    return true;
}

void ReaperEmbed::showPluginWindow()
{
    if (host == nullptr)
        return;

    // The result is used as the track for the calls below; without a track there is no chain to
    // search.
    void* track = host->getReaperParent (1);

    if (track == nullptr)
        return;

    const auto getCount = reinterpret_cast<reaper::api::GetCount> (host->getReaperApi (reaper::api::trackFxGetCount));
    const auto getRecCount = reinterpret_cast<reaper::api::GetCount> (host->getReaperApi (reaper::api::trackFxGetRecCount));
    const auto getName = reinterpret_cast<reaper::api::GetNamedConfigParm> (host->getReaperApi (reaper::api::trackFxGetNamedConfigParm));
    const auto show = reinterpret_cast<reaper::api::Show> (host->getReaperApi (reaper::api::trackFxShow));

    // All four functions are needed, so if the host lacks one, nothing is attempted.
    if (getCount == nullptr || getRecCount == nullptr || getName == nullptr || show == nullptr)
        return;

    // The embedded interface does not know where it sits in the chain: find the one effect that
    // is a Velmora. With two of them on the track a click cannot tell which, so it does nothing.
    int found = -1, matches = 0;

    for (const int index : effectIndices (getCount (track), getRecCount (track)))
    {
        char identity[1024] {};

        // One effect that cannot be identified ends the search, because it might be a second
        // Velmora and the count of matches would no longer be certain.
        if (! getName (track, index, "fx_ident", identity, static_cast<int> (sizeof (identity))))
            return;

        // Ends the text inside the buffer even if the host filled it completely.
        identity[sizeof (identity) - 1] = 0;

        if (juce::String (juce::CharPointer_UTF8 (identity)).containsIgnoreCase ("Velmora"))
        {
            found = index;
            ++matches;
        }
    }

    // The index is in REAPER's own numbering, so an input effect is opened the same way as a
    // normal one.
    if (matches == 1)
        show (track, found, reaper::api::showFloatingWindow);
}

//==============================================================================
std::unique_ptr<juce::VST3ClientExtensions> createVst3Extensions (VelmoraAudioProcessor& processor) { return std::make_unique<ReaperEmbed> (processor); }

} // namespace velmora
