#include "VelmoraContent.h"
#include "Readouts.h"
#include "StripLayout.h"

#include "../processor/Parameters.h"
#include "../processor/VelmoraAudioProcessor.h"
#include "../themes/LivePalette.h"
#include "../themes/ThemeSelection.h"
#include "../ui/Language.h"
#include "../ui/Tips.h"
#include "../ui/UiFont.h"

namespace velmora
{

namespace
{
    constexpr float dialStart = -2.3561945f, dialEnd = 2.3561945f;   // -3/4 pi to +3/4 pi

    double secondsNow()
    {
        return juce::Time::getMillisecondCounterHiRes() / 1000.0;
    }
}

VelmoraContent::VelmoraContent (VelmoraAudioProcessor& p)
    : clock (secondsNow), processor (p)
{
    settingsKey.fill (-1);
    applyPaletteToLookAndFeel (lookAndFeel);
    setLookAndFeel (&lookAndFeel);

    tooltipWindow = std::make_unique<LangTooltipWindow> (this, 600);
    tooltipWindow->setLookAndFeel (&lookAndFeel);
    emblem = themedEmblem();

    for (auto& f : faces)
        addAndMakeVisible (f);

    makeRadioGroup (meterButtons, { "VU", "PPM", "LUFS" }, ParameterIds::meter);
    makeRadioGroup (holdButtons, holdChoices(), ParameterIds::vuHold);
    makeRadioGroup (vuNeedleButtons, needleChoices(), ParameterIds::vuMode);
    makeRadioGroup (ppmTypeButtons, { "EBU", "BBC", "DIN" }, ParameterIds::ppmType);
    makeRadioGroup (ppmHoldButtons, holdChoices(), ParameterIds::ppmHold);
    makeRadioGroup (ppmNeedleButtons, needleChoices(), ParameterIds::ppmMode);
    makeRadioGroup (lufsHoldButtons, holdChoices(), ParameterIds::lufsHold);

    for (auto* dial : { &calibration, &alignment })
    {
        addAndMakeVisible (*dial);
        dial->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        dial->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        dial->setRotaryParameters (dialStart, dialEnd, true);
    }

    calibrationAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters, ParameterIds::vuCalibration, calibration);
    alignmentAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters, ParameterIds::ppmAlignment, alignment);
    calibration.setDoubleClickReturnValue (true, -18.0);
    alignment.setDoubleClickReturnValue (true, -18.0);

    for (auto* toggle : { &shortTermButton, &momentaryButton, &integratedButton })
    {
        toggle->setClickingTogglesState (true);
        addAndMakeVisible (*toggle);
    }

    shortTermAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, ParameterIds::lufsShortTerm, shortTermButton);
    momentaryAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, ParameterIds::lufsMomentary, momentaryButton);
    integratedAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, ParameterIds::lufsIntegrated, integratedButton);

    resetButton.onClick = [this]
    {
        processor.requestLoudnessReset();
        drive.clearTruePeaks();
        repaint();
    };
    addAndMakeVisible (resetButton);

    languageButton.onClick = [this]
    {
        setEnglish (! isEnglish());
        applyLanguageTexts();
    };
    addAndMakeVisible (languageButton);

    tipsButton.setButtonText ("?");
    tipsButton.setComponentID (LangTooltipWindow::tipsButtonId);
    tipsButton.setToggleState (tipsOn(), juce::dontSendNotification);
    tipsButton.onClick = [this]
    {
        setTipsOn (! tipsOn());
        tipsButton.setToggleState (tipsOn(), juce::dontSendNotification);
    };
    addAndMakeVisible (tipsButton);

    // The about panel and the theme menu open from here once they exist.
    addAndMakeVisible (titleButton);

    applyLanguageTexts();
    setSize (logicalWidth, logicalHeight);
    startTimer (tickMilliseconds);
}

VelmoraContent::~VelmoraContent()
{
    stopTimer();
    tooltipWindow.reset();
    setLookAndFeel (nullptr);
}

void VelmoraContent::makeRadioGroup (Buttons& group, const juce::StringArray& texts, const char* parameterId)
{
    for (int i = 0; i < texts.size(); ++i)
    {
        auto& button = *group.emplace_back (std::make_unique<juce::TextButton> (texts[i]));
        button.onClick = [this, parameterId, i] { setChoice (parameterId, i); };
        addAndMakeVisible (button);
    }
}

std::array<VelmoraContent::RadioGroup, 7> VelmoraContent::radioGroups()
{
    return { { { &meterButtons, ParameterIds::meter, Tooltips::meterMode, false },
               { &holdButtons, ParameterIds::vuHold, Tooltips::hold, false },
               { &vuNeedleButtons, ParameterIds::vuMode, Tooltips::needles, true },
               { &ppmTypeButtons, ParameterIds::ppmType, Tooltips::ppmType, false },
               { &ppmHoldButtons, ParameterIds::ppmHold, Tooltips::hold, false },
               { &ppmNeedleButtons, ParameterIds::ppmMode, Tooltips::needles, true },
               { &lufsHoldButtons, ParameterIds::lufsHold, Tooltips::lufsHold, false } } };
}

juce::TextButton* VelmoraContent::findButton (int group, const juce::String& text)
{
    if (group >= 0 && group < 7)
    {
        for (auto& b : *radioGroups()[static_cast<size_t> (group)].buttons)
            if (b->getButtonText() == text)
                return b.get();

        return nullptr;
    }

    for (auto* b : { &shortTermButton, &momentaryButton, &integratedButton, &resetButton, &languageButton, &tipsButton })
        if (b->getButtonText() == text)
            return b;

    return nullptr;
}

int VelmoraContent::parameterIndex (const char* id) const
{
    return juce::roundToInt (processor.parameters.getRawParameterValue (id)->load());
}

void VelmoraContent::setChoice (const char* id, int index)
{
    if (auto* parameter = processor.parameters.getParameter (id))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (static_cast<float> (index)));
        parameter->endChangeGesture();
    }
}

bool VelmoraContent::isSingleFace() const
{
    const int meter = parameterIndex (ParameterIds::meter);

    if (meter == 2 || processor.inputChannels.load() == 1)
        return true;

    return parameterIndex (meter == 0 ? ParameterIds::vuMode : ParameterIds::ppmMode) == 1;
}

DisplaySettings VelmoraContent::readSettings() const
{
    DisplaySettings s;
    s.meter = parameterIndex (ParameterIds::meter);
    s.holdIndex = parameterIndex (s.meter == 0 ? ParameterIds::vuHold : (s.meter == 1 ? ParameterIds::ppmHold : ParameterIds::lufsHold));
    s.calibration = parameterIndex (s.meter == 0 ? ParameterIds::vuCalibration : ParameterIds::ppmAlignment);
    s.ppmType = parameterIndex (ParameterIds::ppmType);
    s.singleFace = isSingleFace();
    s.inputChannels = processor.inputChannels.load();
    s.showShortTerm = parameterIndex (ParameterIds::lufsShortTerm) == 1;
    s.showMomentary = parameterIndex (ParameterIds::lufsMomentary) == 1;
    s.showIntegrated = parameterIndex (ParameterIds::lufsIntegrated) == 1;
    return s;
}

void VelmoraContent::applyLanguageTexts()
{
    languageButton.setButtonText (isEnglish() ? "EN" : "ES");
    languageButton.setTooltip (Tooltips::languageButton());
    tipsButton.setTooltip (Tooltips::tipsButton());
    titleButton.setTooltip (Tooltips::titleButton());
    calibration.setTooltip (Tooltips::vuCalibration());
    alignment.setTooltip (Tooltips::ppmAlignment());
    shortTermButton.setTooltip (Tooltips::shortTerm());
    momentaryButton.setTooltip (Tooltips::momentary());
    integratedButton.setTooltip (Tooltips::integrated());
    resetButton.setTooltip (Tooltips::reset());

    for (const auto& group : radioGroups())
        for (auto& b : *group.buttons)
            b->setTooltip (group.tooltip());

    repaint();
}

void VelmoraContent::refreshTheme()
{
    themeCountSeen = themeChangeCount();
    applyPaletteToLookAndFeel (lookAndFeel);
    emblem = themedEmblem();
    sendLookAndFeelChange();
    repaint();
}

void VelmoraContent::resized()
{
    titleButton.setBounds (titleArea);

    for (size_t i = 0; i < meterButtons.size(); ++i)
        meterButtons[i]->setBounds (242 + 52 * static_cast<int> (i), 9, 52, 22);

    languageButton.setBounds (560, 9, 36, 22);
    tipsButton.setBounds (602, 9, 24, 22);

    if (isSingleFace())
    {
        faces[0].setBounds (12, 46, 616, 236);
        faces[1].setVisible (false);
        truePeakBoxes = {};
    }
    else
    {
        faces[0].setBounds (12, 52, 300, 200);
        faces[1].setBounds (328, 52, 300, 200);
        faces[1].setVisible (true);
        truePeakBoxes = { juce::Rectangle<int> (12, 256, 300, 26), juce::Rectangle<int> (328, 256, 300, 26) };
    }

    layOutStrip();
}

void VelmoraContent::layOutStrip()
{
    for (const auto& group : radioGroups())
        if (group.buttons != &meterButtons)
            for (auto& b : *group.buttons)
                b->setVisible (false);

    for (auto* c : std::initializer_list<juce::Component*> { &calibration, &alignment, &shortTermButton, &momentaryButton, &integratedButton, &resetButton })
        c->setVisible (false);

    labels.clear();
    captionBounds = {};

    StripLayout strip;
    const auto buttons = [&strip] (Buttons& group, int slot)
    {
        for (auto& b : group)
            strip.button (*b, slot);
    };

    switch (parameterIndex (ParameterIds::meter))
    {
        case 0:
            labels.emplace_back (strip.label (32), "CAL");
            strip.slider (calibration, 40);
            strip.gap (8);
            captionBounds = strip.label (92);
            strip.gap (10);
            labels.emplace_back (strip.label (38), "HOLD");
            buttons (holdButtons, 38);
            strip.gap (12);
            buttons (vuNeedleButtons, 60);
            break;

        case 1:
            buttons (ppmTypeButtons, 38);
            strip.gap (10);
            labels.emplace_back (strip.label (40), "ALIGN");
            strip.slider (alignment, 36);
            strip.gap (6);
            captionBounds = strip.label (56);
            strip.gap (8);
            labels.emplace_back (strip.label (36), "HOLD");
            buttons (ppmHoldButtons, 34);
            strip.gap (8);
            buttons (ppmNeedleButtons, 58);
            break;

        default:
            strip.button (shortTermButton, 96);
            strip.gap (4);
            strip.button (momentaryButton, 96);
            strip.gap (4);
            strip.button (integratedButton, 96);
            strip.gap (10);
            strip.button (resetButton, 62);
            strip.gap (12);
            labels.emplace_back (strip.label (54), "HOLD TP");
            buttons (lufsHoldButtons, 34);
            break;
    }
}

void VelmoraContent::refreshControls (const DisplaySettings& s, bool relayout)
{
    drive.clearHolds();

    // A mono track has one needle whatever the parameters say.
    const bool stereoInput = s.inputChannels >= 2;

    for (const auto& group : radioGroups())
    {
        const int index = group.needles && ! stereoInput ? 1 : parameterIndex (group.parameterId);

        for (size_t i = 0; i < group.buttons->size(); ++i)
        {
            auto& button = *(*group.buttons)[i];
            button.setToggleState (static_cast<int> (i) == index, juce::dontSendNotification);

            if (group.needles)
                button.setEnabled (stereoInput);
        }
    }

    if (relayout)
        resized();

    repaint();
}

void VelmoraContent::tick()
{
    const double now = clock();
    const double dt = drive.advanceClock (now);

    if (themeChangeCount() != themeCountSeen)
        refreshTheme();

    if (tipsButton.getToggleState() != tipsOn())
        tipsButton.setToggleState (tipsOn(), juce::dontSendNotification);

    const auto s = readSettings();
    const std::array<int, 6> key { s.meter, s.holdIndex, s.calibration, s.ppmType, s.singleFace ? 1 : 0, s.inputChannels };

    if (key != settingsKey)
    {
        const bool relayout = key[0] != settingsKey[0] || key[4] != settingsKey[4] || key[5] != settingsKey[5];
        settingsKey = key;
        refreshControls (s, relayout);
    }

    drive.tick (processor.snapshot, s, now, dt);
    feedFaces (s);

    if (! s.singleFace)
        repaint (truePeakBoxes[0].getUnion (truePeakBoxes[1]));
}

void VelmoraContent::feedFaces (const DisplaySettings& s)
{
    const int mode = s.faceMode();

    const auto feed = [&] (Dial& face, int k)
    {
        const auto& d = drive.channel (k);
        face.setMode (mode);

        if (s.meter == 2)
        {
            face.setLoudnessNeedles (d.needle, s.showShortTerm && drive.shortTerm > -99.0,
                                     scalePosition (faceLufs, drive.momentary), s.showMomentary && drive.momentary > -99.0,
                                     scalePosition (faceLufs, drive.integrated), s.showIntegrated && drive.integrated > -99.0);
            face.setReadouts (loudnessReadouts (drive.shortTerm, drive.integrated, drive.momentary, d.heldTruePeak));
            return;
        }

        face.setLevelNeedles (d.needle, d.ghost, s.holdIndex != 0, 0.0);

        if (s.singleFace)
        {
            face.setReadouts (levelReadouts (mode, d.heldTruePeak, d.level, d.heldLevel, s.holdIndex, s.calibration));
        }
        else
        {
            face.setReadouts ({});
            const char* types[] = { "EBU", "BBC", "DIN" };
            face.setCaptions (k == 0 ? "L" : "R", s.meter == 0 ? "VU" : types[juce::jlimit (0, 2, s.ppmType)]);
        }
    };

    if (s.singleFace)
    {
        feed (faces[0], 2);
    }
    else
    {
        feed (faces[0], 0);
        feed (faces[1], 1);
    }
}

void VelmoraContent::paint (juce::Graphics& g)
{
    g.fillAll (liveColour (Slot::fondo));

    if (emblem != nullptr)
        emblem->drawWithin (g, { 14.0f, 6.0f, 28.0f, 28.0f }, juce::RectanglePlacement::centred, 1.0f);

    g.setColour (liveColour (Slot::texto));
    g.setFont (uiFont (17.0f).withExtraKerningFactor (0.14f));
    g.drawText ("VELMORA", juce::Rectangle<int> (50, 6, 114, 28), juce::Justification::centredLeft, true);

    g.setColour (liveColour (Slot::panel));
    g.fillRect (0, 300, 640, 60);

    g.setColour (liveColour (Slot::rotulos));
    g.setFont (uiFont (10.0f));
    for (const auto& [area, text] : labels)
        g.drawText (text, area, juce::Justification::centredLeft, true);

    if (! captionBounds.isEmpty())
    {
        const int meter = parameterIndex (ParameterIds::meter);
        const int cal = parameterIndex (meter == 0 ? ParameterIds::vuCalibration : ParameterIds::ppmAlignment);
        g.setColour (liveColour (Slot::texto));
        g.setFont (plainFont (12.5f));
        g.drawText (ReadoutTexts::calibrationCaption (cal, meter == 0), captionBounds, juce::Justification::centredLeft, true);
    }

    paintTruePeakBoxes (g);
}

void VelmoraContent::paintTruePeakBoxes (juce::Graphics& g) const
{
    for (int k = 0; k < 2; ++k)
    {
        const auto box = truePeakBoxes[static_cast<size_t> (k)];

        if (box.isEmpty())
            continue;

        const double held = drive.channel (k).heldTruePeak;
        g.setColour (liveColour (Slot::panel));
        g.fillRoundedRectangle (box.toFloat(), 3.0f);

        const auto inner = juce::Rectangle<int> (box.getX() + 10, box.getY(), juce::jmax (box.getWidth() - 20, 0), box.getHeight());
        g.setColour (liveColour (Slot::rotulos));
        g.setFont (uiFont (10.0f));
        g.drawText ("TRUE PEAK", inner, juce::Justification::centredLeft, false);

        g.setColour (liveColour (ReadoutTexts::isOver (held) ? Slot::alerta : Slot::texto));
        g.setFont (uiFont (15.0f));
        g.drawText (ReadoutTexts::truePeak (held) + " dBTP", inner, juce::Justification::centredRight, false);
    }
}

} // namespace velmora
