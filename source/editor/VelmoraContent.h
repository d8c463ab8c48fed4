#pragma once

#include "ControlStrip.h"
#include "DisplaySettings.h"
#include "NeedleDrive.h"
#include "PanelWindows.h"
#include "SpokenReadings.h"
#include "ui/Dial.h"
#include "ui/LangTooltipWindow.h"
#include "ui/TitleButton.h"
#include "ui/VelmoraLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

namespace velmora
{

/** The whole interface on a 640 x 360 logical canvas: title bar, one or two meter faces and the
    controls of the current mode (ControlStrip). A 16 ms timer reads the meter's snapshot and
    drives the faces; the about panel, theme menu and theme editor open from here (PanelWindows). */
class VelmoraContent : public juce::Component, private juce::Timer
{
public:
    static constexpr int logicalWidth = 640;
    static constexpr int logicalHeight = 360;
    static constexpr int tickMilliseconds = 16;

    /** The rows of buttons; ButtonGroup::other also finds the language and tips buttons. */
    using ButtonGroup = ControlStrip::ButtonGroup;

    explicit VelmoraContent (PanelSource&);
    ~VelmoraContent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The panel itself is no element for a screen reader: its controls and readings are. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** One refresh tick (the timer calls it every 16 ms). */
    void tick();

    /** The clock the ticks read, in seconds; tests drive their own. */
    std::function<double()> clock;

    /** Whether the current settings show one face (LUFS, a mono track, or MONO needles). */
    bool isSingleFace() const noexcept { return settings.singleFace; }

    /** Re-applies the live palette to every control and repaints. */
    void refreshTheme();

    /** Sets the language button's caption, every tooltip and what a screen reader says for the
        current language. */
    void applyLanguageTexts();

    /** The window's name for a screen reader, with the mode in force: "Velmora, VU". */
    juce::String windowTitle() const;

    /** Runs when the window's name changes (the editor takes it). */
    std::function<void()> onWindowTitleChange;

    PanelWindows& windows() noexcept { return panelWindows; }
    ControlStrip& strip() noexcept { return controls; }
    juce::Rectangle<int> titleRegion() const noexcept { return titleArea; }

    Dial& face (int index) noexcept { return faces[static_cast<size_t> (index)]; }
    juce::Rectangle<int> truePeakBox (int index) const noexcept { return truePeakBoxes[static_cast<size_t> (index)]; }
    const NeedleDrive& needleDrive() const noexcept { return drive; }
    SpokenReadings& readings() noexcept { return spoken; }

    /** Finds a button by its text ("VU", "1 s", "SHORT-TERM", "EN", ...) within a group, for tests and tools. */
    juce::TextButton* findButton (ButtonGroup group, const juce::String& text);

private:
    PanelSource& source;
    VelmoraLookAndFeel lookAndFeel;
    std::unique_ptr<LangTooltipWindow> tooltipWindow;
    std::unique_ptr<juce::Drawable> emblem;
    std::array<Dial, 2> faces;
    SpokenReadings spoken; // over the faces
    NeedleDrive drive;
    DisplaySettings settings;
    SettingsKey settingsKey; // of the last control refresh
    int themeCountSeen = -1;
    std::array<juce::Rectangle<int>, 2> truePeakBoxes;
    juce::Rectangle<int> titleArea { 14, 6, 150, 28 };

    TitleButton titleButton;
    ControlStrip controls;
    PanelButton languageButton, tipsButton { "?", ControlRole::toggle };

    // Destroyed before the look and feel its windows draw with.
    PanelWindows panelWindows;

    void timerCallback() override { tick(); }
    void createTitleBarButtons();
    void refreshControls (bool relayout);
    void feedFaces();
    void paintTitle (juce::Graphics&) const;
    void paintTruePeakBoxes (juce::Graphics&) const;
};

} // namespace velmora
