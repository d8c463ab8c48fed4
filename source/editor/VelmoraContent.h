#pragma once

#include "NeedleDrive.h"
#include "../ui/Dial.h"
#include "../ui/LangTooltipWindow.h"
#include "../ui/TitleButton.h"
#include "../ui/VelmoraLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

namespace velmora
{

class VelmoraAudioProcessor;

/** The whole interface on a 640 x 360 logical canvas: title bar, one or two meter faces and the
    controls of the current mode. A 16 ms timer reads the processor's snapshot and drives the faces. */
class VelmoraContent : public juce::Component,
                       private juce::Timer
{
public:
    static constexpr int logicalWidth = 640;
    static constexpr int logicalHeight = 360;
    static constexpr int tickMilliseconds = 16;

    explicit VelmoraContent (VelmoraAudioProcessor&);
    ~VelmoraContent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** One refresh tick (the timer calls it every 16 ms). */
    void tick();

    /** The clock the ticks read, in seconds; tests drive their own. */
    std::function<double()> clock;

    /** Whether the current settings show one face (LUFS, a mono track, or MONO needles). */
    bool isSingleFace() const;

    /** Re-applies the live palette to every control and repaints. */
    void refreshTheme();

    /** Sets the language button's caption and every tooltip for the current language. */
    void applyLanguageTexts();

    Dial& face (int index) noexcept { return faces[static_cast<size_t> (index)]; }
    juce::Rectangle<int> truePeakBox (int index) const noexcept { return truePeakBoxes[static_cast<size_t> (index)]; }
    juce::Rectangle<int> captionArea() const noexcept { return captionBounds; }
    const NeedleDrive& needleDrive() const noexcept { return drive; }

    /** Finds a child control by its text ("VU", "1 s", "SHORT-TERM", ...) within a group, for tests
        and tools: group 0 meter, 1 hold, 2 VU stereo/mono, 3 PPM type, 4 PPM hold, 5 PPM stereo/mono,
        6 LUFS hold, 7 other buttons (LUFS toggles, RESET, language, tips). */
    juce::TextButton* findButton (int group, const juce::String& text);
    juce::Slider& calibrationDial() noexcept { return calibration; }
    juce::Slider& alignmentDial() noexcept { return alignment; }

    /** The label words of the bottom strip and where they are. */
    const std::vector<std::pair<juce::Rectangle<int>, juce::String>>& stripLabels() const noexcept { return labels; }

private:
    using Buttons = std::vector<std::unique_ptr<juce::TextButton>>;

    VelmoraAudioProcessor& processor;
    VelmoraLookAndFeel lookAndFeel;
    std::unique_ptr<LangTooltipWindow> tooltipWindow;
    std::unique_ptr<juce::Drawable> emblem;
    std::array<Dial, 2> faces;
    NeedleDrive drive;
    int themeCountSeen = -1;
    std::array<int, 6> settingsKey;
    std::array<juce::Rectangle<int>, 2> truePeakBoxes;
    juce::Rectangle<int> titleArea { 14, 6, 150, 28 };
    juce::Rectangle<int> captionBounds;
    std::vector<std::pair<juce::Rectangle<int>, juce::String>> labels;

    TitleButton titleButton;
    Buttons meterButtons, holdButtons, vuNeedleButtons, ppmTypeButtons, ppmHoldButtons, ppmNeedleButtons, lufsHoldButtons;
    juce::TextButton languageButton, tipsButton;
    juce::Slider calibration, alignment;
    juce::TextButton shortTermButton { "SHORT-TERM" }, momentaryButton { "MOMENTARY" }, integratedButton { "INTEGRATED" }, resetButton { "RESET" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> calibrationAttachment, alignmentAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> shortTermAttachment, momentaryAttachment, integratedAttachment;

    void timerCallback() override { tick(); }

    int parameterIndex (const char* id) const;
    void setChoice (const char* id, int index);
    DisplaySettings readSettings() const;
    void refreshControls (const DisplaySettings&, bool relayout);
    void layOutStrip();
    void feedFaces (const DisplaySettings&);
    /** A row of buttons that sets one choice parameter; the lit button follows the parameter. */
    struct RadioGroup
    {
        Buttons* buttons;
        const char* parameterId;
        juce::String (*tooltip)();
        bool needles;   // stereo/mono: forced to MONO and disabled on a mono track
    };

    /** The seven groups, in the order findButton numbers them. */
    std::array<RadioGroup, 7> radioGroups();

    void makeRadioGroup (Buttons& group, const juce::StringArray& texts, const char* parameterId);
    void paintTruePeakBoxes (juce::Graphics&) const;
};

} // namespace velmora
