/*
 * Builds the meter panel's controls, ties them to the plug-in's parameters and draws their labels.
 * The parameters hold the state: a click on a radio button only writes its parameter, and the next
 * refresh() reads it back and lights the matching button. Dials and loudness toggles skip that
 * loop, since JUCE attachments keep them and their parameters in step both ways. The constructor
 * makes the controls, addTo() then hands them to a panel, and applyLanguageTexts() supplies
 * tooltips and spoken titles. The table from radioGroups() drives everything done to the radio
 * groups after their creation.
 */
#include "ControlStrip.h"
#include "Readouts.h"
#include "SpokenTexts.h"
#include "StripLayout.h"

#include "themes/CurrentTheme.h"
#include "themes/UiFont.h"
#include "ui/Language.h"

namespace velmora
{

namespace
{
    // Slider angles run clockwise from twelve o'clock, so the knob sweeps 270 degrees, from -135
    // to +135, with its gap at the bottom.
    constexpr float dialStart = -2.3561945f, dialEnd = 2.3561945f; // -3/4 pi to +3/4 pi
}

ControlStrip::ControlStrip (PanelSource& panelSource, std::function<void()> onReset) : source (panelSource)
{
    createRadioGroups();
    createDials();
    createLoudnessButtons (std::move (onReset));
}

// Radio buttons become children of their row, not of the panel, so moving or hiding a row takes
// its buttons along. The panel does not own what it is given: the strip must outlive its use
// there.
void ControlStrip::addTo (juce::Component& panel)
{
    for (const auto& group : radioGroups())
    {
        panel.addAndMakeVisible (group.choices->row);

        for (auto& b : group.choices->buttons)
            group.choices->row.addAndMakeVisible (*b);
    }

    for (auto* c : std::initializer_list<juce::Component*> { &calibration, &alignment, &shortTermButton, &momentaryButton, &integratedButton, &resetButton })
        panel.addAndMakeVisible (*c);
}

void ControlStrip::createRadioGroups()
{
    makeRadioGroup (meterButtons, meterChoices(), ParameterIds::meter);
    makeRadioGroup (holdButtons, holdChoices(), ParameterIds::vuHold);
    makeRadioGroup (vuNeedleButtons, needleChoices(), ParameterIds::vuMode);
    makeRadioGroup (ppmTypeButtons, ppmTypeChoices(), ParameterIds::ppmType);
    makeRadioGroup (ppmHoldButtons, holdChoices(), ParameterIds::ppmHold);
    makeRadioGroup (ppmNeedleButtons, needleChoices(), ParameterIds::ppmMode);
    makeRadioGroup (lufsHoldButtons, holdChoices(), ParameterIds::lufsHold);
}

void ControlStrip::createDials()
{
    for (auto* dial : { &calibration, &alignment })
    {
        dial->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        dial->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        dial->setRotaryParameters (dialStart, dialEnd, true);
    }

    // The attachments come first because each sets its slider's range, double-click value and text
    // function; made later, they would overwrite the ones set below.
    calibrationAttachment = std::make_unique<juce::SliderParameterAttachment> (source.parameter (ParameterIds::vuCalibration), calibration);
    alignmentAttachment = std::make_unique<juce::SliderParameterAttachment> (source.parameter (ParameterIds::ppmAlignment), alignment);
    calibration.setDoubleClickReturnValue (true, defaultCalibrationDbfs);
    alignment.setDoubleClickReturnValue (true, defaultCalibrationDbfs);

    // What a screen reader says of the knob: the caption beside it ("-18 dBFS = 0 VU", "-18 dBFS").
    calibration.textFromValueFunction = [] (double v) { return SpokenTexts::value (ReadoutTexts::calibrationCaption (juce::roundToInt (v), true), {}); };
    alignment.textFromValueFunction = [] (double v) { return SpokenTexts::value (ReadoutTexts::calibrationCaption (juce::roundToInt (v), false), {}); };
}

void ControlStrip::createLoudnessButtons (std::function<void()> onReset)
{
    // The attachment sends the button's toggle state after a click, so without this a click would
    // send the old state again.
    for (auto* toggle : { &shortTermButton, &momentaryButton, &integratedButton })
        toggle->setClickingTogglesState (true);

    shortTermAttachment = std::make_unique<juce::ButtonParameterAttachment> (source.parameter (ParameterIds::lufsShortTerm), shortTermButton);
    momentaryAttachment = std::make_unique<juce::ButtonParameterAttachment> (source.parameter (ParameterIds::lufsMomentary), momentaryButton);
    integratedAttachment = std::make_unique<juce::ButtonParameterAttachment> (source.parameter (ParameterIds::lufsIntegrated), integratedButton);

    resetButton.onClick = std::move (onReset);
}

// Appends one button per text, so a second call on the same group would double its buttons. A
// button's position is the value it writes, so the texts must stand in the order of the
// parameter's values. The handler keeps `this` and the bare id pointer: the strip must stay where
// it is, and the id must outlive the buttons.
void ControlStrip::makeRadioGroup (ChoiceRow& group, const juce::StringArray& texts, const char* parameterId)
{
    for (int i = 0; i < texts.size(); ++i)
    {
        auto& button = *group.buttons.emplace_back (std::make_unique<PanelButton> (texts[i], ControlRole::choice));
        button.onClick = [this, parameterId, i] { setChoice (parameterId, i); };
    }
}

// Built anew on each call, but its pointers lead to members, so they stay valid after the table is
// gone. Titles and tooltips are stored as functions, to be read in the language current when they
// are called. The last field marks the groups that need stereo input.
std::array<ControlStrip::RadioGroup, 7> ControlStrip::radioGroups()
{
    using namespace SpokenTexts;

    return { { { ButtonGroup::meter, &meterButtons, ParameterIds::meter, Tooltips::meterMode, meterRow, false },
               { ButtonGroup::vuHold, &holdButtons, ParameterIds::vuHold, Tooltips::hold, holdRow, false },
               { ButtonGroup::vuNeedles, &vuNeedleButtons, ParameterIds::vuMode, Tooltips::needles, needlesRow, true },
               { ButtonGroup::ppmType, &ppmTypeButtons, ParameterIds::ppmType, Tooltips::ppmType, ppmScaleRow, false },
               { ButtonGroup::ppmHold, &ppmHoldButtons, ParameterIds::ppmHold, Tooltips::hold, holdRow, false },
               { ButtonGroup::ppmNeedles, &ppmNeedleButtons, ParameterIds::ppmMode, Tooltips::needles, needlesRow, true },
               { ButtonGroup::lufsHold, &lufsHoldButtons, ParameterIds::lufsHold, Tooltips::lufsHold, truePeakHoldRow, false } } };
}

// Null for a group without a row in the table, such as ButtonGroup::other.
ButtonRow* ControlStrip::rowOf (ButtonGroup group) noexcept
{
    for (const auto& radio : radioGroups())
        if (radio.name == group)
            return &radio.choices->row;

    return nullptr;
}

juce::TextButton* ControlStrip::findButton (ButtonGroup group, const juce::String& text)
{
    for (const auto& radio : radioGroups())
        if (radio.name == group)
            for (auto& b : radio.choices->buttons)
                if (b->getButtonText() == text)
                    return b.get();

    // These four belong to no radio group, so they are found only under `other`.
    if (group == ButtonGroup::other)
        for (auto* b : { &shortTermButton, &momentaryButton, &integratedButton, &resetButton })
            if (b->getButtonText() == text)
                return b;

    return nullptr;
}

// The gesture lets the host record the click as one complete edit. Hosts take values from 0 to 1,
// so on a linear range of 0 to 2, index 1 is sent as 0.5.
void ControlStrip::setChoice (const char* id, int index)
{
    auto& parameter = source.parameter (id);
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (static_cast<float> (index)));
    parameter.endChangeGesture();
}

// Copies the texts into the components, so it must run again after each change of language; the
// constructor does not call it.
void ControlStrip::applyLanguageTexts()
{
    calibration.setTooltip (Tooltips::vuCalibration());
    alignment.setTooltip (Tooltips::ppmAlignment());
    shortTermButton.setTooltip (Tooltips::shortTerm());
    momentaryButton.setTooltip (Tooltips::momentary());
    integratedButton.setTooltip (Tooltips::integrated());
    resetButton.setTooltip (Tooltips::reset());

    retitle (calibration, SpokenTexts::calibrationDial());
    retitle (alignment, SpokenTexts::alignmentDial());

    for (auto* toggle : { &shortTermButton, &momentaryButton, &integratedButton, &resetButton })
        retitle (*toggle, SpokenTexts::caption (toggle->getButtonText()));

    for (const auto& group : radioGroups())
    {
        retitle (group.choices->row, group.title());

        for (auto& b : group.choices->buttons)
        {
            b->setTooltip (group.tooltip());
            retitle (*b, SpokenTexts::caption (b->getButtonText()));
        }
    }
}

void ControlStrip::refresh (const DisplaySettings& settings)
{
    const bool stereoInput = settings.inputChannels >= 2;

    for (const auto& group : radioGroups())
    {
        // With mono input the needle groups show choice 1 whatever is stored. The parameter is not
        // touched, so a stored 0 lights the first button again once stereo returns.
        const int index = group.needles && ! stereoInput ? 1 : juce::roundToInt (source.rawValue (group.parameterId));

        for (size_t i = 0; i < group.choices->buttons.size(); ++i)
        {
            auto& button = *group.choices->buttons[i];
            // A notification would count as a click and write the parameter back through
            // setChoice(), in mono replacing the stored needle choice.
            button.setToggleState (static_cast<int> (i) == index, juce::dontSendNotification);

            if (group.needles)
                button.setEnabled (stereoInput);
        }
    }
}

void ControlStrip::paint (juce::Graphics& g, const DisplaySettings& settings) const
{
    g.setColour (liveColour (Slot::rotulos));
    g.setFont (uiFont (10.0f));
    for (const auto& [area, text] : labelAreas)
        g.drawText (text, area, juce::Justification::centredLeft, true);

    // Empty bounds mean that no caption is shown.
    if (! captionBounds.isEmpty())
    {
        g.setColour (liveColour (Slot::texto));
        g.setFont (plainFont (12.5f));
        g.drawText (ReadoutTexts::calibrationCaption (settings.calibration, settings.meter == MeterMode::vu), captionBounds, juce::Justification::centredLeft,
                    true);
    }
}

} // namespace velmora
