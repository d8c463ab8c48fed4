#pragma once

#include "DisplaySettings.h"
#include "ui/AccessibleControls.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace velmora
{

/** The controls that set the parameters: the mode buttons in the title bar and, in the bottom
    strip, the current mode's rows of buttons, dials, loudness toggles, RESET, labels and the
    calibration caption. Each row of buttons sets one choice parameter; its lit button follows the
    parameter. The panel shows them (addTo); this places and refreshes them. */
class ControlStrip
{
public:
    /** The rows of buttons that each set one choice parameter, and the other buttons. */
    enum class ButtonGroup
    {
        meter,
        vuHold,
        vuNeedles,
        ppmType,
        ppmHold,
        ppmNeedles,
        lufsHold,
        other // the loudness needle toggles and RESET
    };

    /** `onReset` runs after RESET has asked the processor for a new loudness measurement. */
    ControlStrip (PanelSource& source, std::function<void()> onReset);

    /** Makes every control a child of the panel: the rows of buttons, the dials, the toggles, RESET. */
    void addTo (juce::Component& panel);

    /** The mode buttons in the title bar, and the strip of a mode. Tab and a screen reader meet the
        strip's controls from left to right, after every control with a lower focus order. */
    void layOut (MeterMode mode);

    /** Where the meter buttons come in the panel's focus order; the strip comes after everything. */
    static constexpr int meterRowFocusOrder = 2, firstStripFocusOrder = 20;

    /** Lights each row's button from its parameter; a mono track has one needle whatever the
        parameters say. */
    void refresh (const DisplaySettings& settings);

    /** Every control's tooltip and accessible title in the current language. */
    void applyLanguageTexts();

    /** The strip's labels and the calibration caption, over the panel's background. */
    void paint (juce::Graphics& g, const DisplaySettings& settings) const;

    /** A button by its text ("VU", "1 s", "SHORT-TERM", ...) within a group; nullptr if none. */
    juce::TextButton* findButton (ButtonGroup group, const juce::String& text);

    juce::Slider& calibrationDial() noexcept { return calibration; }
    juce::Slider& alignmentDial() noexcept { return alignment; }

    /** The row of buttons of a group, as a screen reader meets it; nullptr for ButtonGroup::other. */
    ButtonRow* rowOf (ButtonGroup group) noexcept;
    juce::Rectangle<int> captionArea() const noexcept { return captionBounds; }

    /** The label words of the strip and where they are. */
    const std::vector<std::pair<juce::Rectangle<int>, juce::String>>& labels() const noexcept { return labelAreas; }

private:
    using Buttons = std::vector<std::unique_ptr<PanelButton>>;

    /** The buttons of one choice and the named group around them. */
    struct ChoiceRow
    {
        ButtonRow row;
        Buttons buttons;
    };

    /** A row of buttons that sets one choice parameter. */
    struct RadioGroup
    {
        ButtonGroup name;
        ChoiceRow* choices;
        const char* parameterId;
        juce::String (*tooltip)();
        juce::String (*title)();
        bool needles; // stereo/mono: forced to MONO and disabled on a mono track
    };

    /** One item of the strip, placed left to right in a slot of its width. */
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
        ChoiceRow* group = nullptr; // buttons
    };

    PanelSource& source;

    ChoiceRow meterButtons, holdButtons, vuNeedleButtons, ppmTypeButtons, ppmHoldButtons, ppmNeedleButtons, lufsHoldButtons;
    PanelDial calibration, alignment;
    PanelButton shortTermButton { "SHORT-TERM", ControlRole::toggle }, momentaryButton { "MOMENTARY", ControlRole::toggle },
        integratedButton { "INTEGRATED", ControlRole::toggle }, resetButton { "RESET" };
    std::unique_ptr<juce::SliderParameterAttachment> calibrationAttachment, alignmentAttachment;
    std::unique_ptr<juce::ButtonParameterAttachment> shortTermAttachment, momentaryAttachment, integratedAttachment;

    std::vector<std::pair<juce::Rectangle<int>, juce::String>> labelAreas;
    juce::Rectangle<int> captionBounds;

    void createRadioGroups();
    void createDials();
    void createLoudnessButtons (std::function<void()> onReset);
    void makeRadioGroup (ChoiceRow& group, const juce::StringArray& texts, const char* parameterId);
    void setChoice (const char* id, int index);

    /** The seven radio groups, in the order of ButtonGroup. */
    std::array<RadioGroup, 7> radioGroups();

    /** The strip of a mode, left to right. */
    std::vector<StripItem> stripOf (MeterMode mode);
};

} // namespace velmora
