#pragma once

#include "DisplaySettings.h"
#include "NeedleDrive.h"
#include "../themes/ThemeEditor.h"
#include "../themes/VentanaTema.h"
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
class VelmoraContent : public juce::Component, private juce::Timer
{
public:
    static constexpr int logicalWidth = 640;
    static constexpr int logicalHeight = 360;
    static constexpr int tickMilliseconds = 16;

    /** The panel's rows of buttons that each set one choice parameter, and the other buttons. */
    enum class ButtonGroup
    {
        meter,
        vuHold,
        vuNeedles,
        ppmType,
        ppmHold,
        ppmNeedles,
        lufsHold,
        other // the loudness needle toggles, RESET, the language and tips buttons
    };

    explicit VelmoraContent (VelmoraAudioProcessor&);
    ~VelmoraContent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** One refresh tick (the timer calls it every 16 ms). */
    void tick();

    /** The clock the ticks read, in seconds; tests drive their own. */
    std::function<double()> clock;

    /** Whether the current settings show one face (LUFS, a mono track, or MONO needles). */
    bool isSingleFace() const noexcept { return settings.singleFace; }

    /** Re-applies the live palette to every control and repaints. */
    void refreshTheme();

    /** Sets the language button's caption and every tooltip for the current language. */
    void applyLanguageTexts();

    /** Opens the about panel (the title button's click); a new one replaces an open one. */
    void openAboutPanel();

    /** Shows the theme menu at the title (the about panel's "Themes"). */
    void showThemeMenu();

    /** Opens the theme editor in its window (the menu's "New theme from these colours..."); an open
        one is replaced without cancelling, and the new one starts from the colours shown. */
    void openThemeEditor();

    juce::AlertWindow* aboutPanel() const noexcept { return aboutWindow.get(); }
    ThemeEditor* themeEditor() const noexcept { return editorOfTheme.get(); }
    roz::VentanaTema* themeWindow() const noexcept { return windowOfTheme.get(); }
    juce::Rectangle<int> titleRegion() const noexcept { return titleArea; }

    Dial& face (int index) noexcept { return faces[static_cast<size_t> (index)]; }
    juce::Rectangle<int> truePeakBox (int index) const noexcept { return truePeakBoxes[static_cast<size_t> (index)]; }
    juce::Rectangle<int> captionArea() const noexcept { return captionBounds; }
    const NeedleDrive& needleDrive() const noexcept { return drive; }

    /** Finds a button by its text ("VU", "1 s", "SHORT-TERM", ...) within a group, for tests and tools. */
    juce::TextButton* findButton (ButtonGroup group, const juce::String& text);
    juce::Slider& calibrationDial() noexcept { return calibration; }
    juce::Slider& alignmentDial() noexcept { return alignment; }

    /** The label words of the bottom strip and where they are. */
    const std::vector<std::pair<juce::Rectangle<int>, juce::String>>& stripLabels() const noexcept { return labels; }

private:
    using Buttons = std::vector<std::unique_ptr<juce::TextButton>>;

    /** A row of buttons that sets one choice parameter; the lit button follows the parameter. */
    struct RadioGroup
    {
        ButtonGroup name;
        Buttons* buttons;
        const char* parameterId;
        juce::String (*tooltip)();
        bool needles; // stereo/mono: forced to MONO and disabled on a mono track
    };

    /** One item of the bottom strip, placed left to right in a slot of its width. */
    struct StripItem
    {
        enum Kind
        {
            label,
            slider,
            caption,
            buttons,
            button,
            gap
        } kind;
        int width;
        const char* text = nullptr; // label
        juce::Component* component = nullptr; // slider, button
        Buttons* group = nullptr; // buttons
    };

    VelmoraAudioProcessor& processor;
    VelmoraLookAndFeel lookAndFeel;
    std::unique_ptr<LangTooltipWindow> tooltipWindow;
    std::unique_ptr<juce::Drawable> emblem;
    std::array<Dial, 2> faces;
    NeedleDrive drive;
    DisplaySettings settings;
    SettingsKey settingsKey; // of the last control refresh
    int themeCountSeen = -1;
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

    // The windows this panel opens; destroyed before the look and feel they draw with.
    std::unique_ptr<juce::AlertWindow> aboutWindow;
    std::unique_ptr<ThemeEditor> editorOfTheme;
    std::unique_ptr<roz::VentanaTema> windowOfTheme;
    SafePointer<juce::Component> themeMenu;

    void timerCallback() override { tick(); }
    void aboutPanelClosed (int result);
    void themeMenuChosen (int result, const juce::Array<juce::File>& files);
    void closeThemeEditor (const ThemeEditor* editor);

    void createRadioGroups();
    void createDials();
    void createLoudnessButtons();
    void createTitleBarButtons();
    void makeRadioGroup (Buttons& group, const juce::StringArray& texts, const char* parameterId);

    /** The seven radio groups, in the order of ButtonGroup. */
    std::array<RadioGroup, 7> radioGroups();

    /** The bottom strip of a mode, left to right. */
    std::vector<StripItem> stripOf (MeterMode mode);

    void setChoice (const char* id, int index);
    void refreshControls (bool relayout);
    void layOutStrip();
    void feedFaces();
    void paintTitle (juce::Graphics&) const;
    void paintTruePeakBoxes (juce::Graphics&) const;
};

} // namespace velmora
