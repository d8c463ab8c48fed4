#pragma once

#include "ui/FaceLayers.h"

#include "ReaperInterfaces.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <utility>

namespace velmora
{

class VelmoraAudioProcessor;

/** What REAPER gets from the VST3 module beyond the plug-in itself: a compact meter drawn inside
    its own track panels and mixer strips, and a click on it that opens the plug-in's window. Other
    hosts never ask for it. One per processor, owned by it. */
class ReaperEmbed : public juce::VST3ClientExtensions
{
public:
    /** REAPER's embedded-UI interface, answered from the edit controller. It lives as long as its
        ReaperEmbed: references are counted, but the last release does not destroy it. */
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
    class EmbeddedUI final : public reaper::IReaperUIEmbedInterface
    {
    public:
        explicit EmbeddedUI (ReaperEmbed& owner) noexcept : embed (owner) {}

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** object) override;
        Steinberg::uint32 PLUGIN_API addRef() override;
        Steinberg::uint32 PLUGIN_API release() override;
        reaper::IntPtr PLUGIN_API embed_message (int message, reaper::IntPtr parameter2, reaper::IntPtr parameter3) override;

    private:
        ReaperEmbed& embed;
        std::atomic<Steinberg::uint32> references { 1 };
    };
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

    explicit ReaperEmbed (VelmoraAudioProcessor&);
    ~ReaperEmbed() override;

    int32_t queryIEditController (const Steinberg::TUID iid, void** object) override;
    void setIHostApplication (Steinberg::FUnknown* host) override;
    bool getPluginHasMainInput() const override { return true; }

#if JUCE_MAJOR_VERSION >= 8
    // The list's element type differs between framework versions; the list is empty in all of them.
    auto getCompatibleClasses() const -> decltype (std::declval<const juce::VST3ClientExtensions&>().getCompatibleClasses()) override { return {}; }
#endif

    /** Draws the meter into REAPER's bitmap: true when it drew, false for an unusable bitmap. */
    bool paint (reaper::Bitmap* bitmap, const reaper::DrawInfo* drawInfo);

    /** REAPER's size hints for the meter: 2:1 preferred, 1:2 at least, from 40 x 20 to 400 x 200. */
    static void fillSizeHints (reaper::SizeHints& hints) noexcept;

    /** Opens the plug-in's window as a click on the meter does, when exactly one Velmora is on the
        track; otherwise nothing happens. */
    void showPluginWindow();

    /** The clock the paints read, in seconds; tests drive their own. */
    std::function<double()> clock;

private:
    VelmoraAudioProcessor& processor;
    EmbeddedUI embeddedUI { *this };
    reaper::IReaperHostApplication* host = nullptr;

    // The picture each paint draws before copying it into REAPER's bitmap: in memory, kept from one
    // paint to the next while the bitmap's size stays.
    juce::Image picture;
    FaceLayers layers; // the face's static part, kept between paints

    void forgetHost();

    JUCE_DECLARE_NON_COPYABLE (ReaperEmbed)
};

} // namespace velmora
