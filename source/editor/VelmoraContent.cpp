#include "VelmoraContent.h"
#include "Readouts.h"
#include "StripLayout.h"

#include "../processor/Parameters.h"
#include "../processor/VelmoraAudioProcessor.h"
#include "../themes/ThemeMenu.h"
#include "../themes/CurrentTheme.h"
#include "../ui/AboutPanel.h"
#include "../prefs/TipsChoice.h"
#include "../ui/Language.h"
#include "../themes/UiFont.h"

namespace velmora
{

namespace
{
    constexpr float dialStart = -2.3561945f, dialEnd = 2.3561945f; // -3/4 pi to +3/4 pi

    double secondsNow() { return juce::Time::getMillisecondCounterHiRes() / 1000.0; }
}

VelmoraContent::VelmoraContent (VelmoraAudioProcessor& p) : clock (secondsNow), processor (p)
{
    settings = readDisplaySettings (processor.parameters, processor.inputChannels.load());

    applyPaletteToLookAndFeel (lookAndFeel);
    setLookAndFeel (&lookAndFeel);
    tooltipWindow = std::make_unique<LangTooltipWindow> (this, 600);
    tooltipWindow->setLookAndFeel (&lookAndFeel);
    emblem = themedEmblem();

    for (auto& f : faces)
        addAndMakeVisible (f);

    createRadioGroups();
    createDials();
    createLoudnessButtons();
    createTitleBarButtons();

    applyLanguageTexts();
    setSize (logicalWidth, logicalHeight);
    startTimer (tickMilliseconds);
}

void VelmoraContent::createRadioGroups()
{
    makeRadioGroup (meterButtons, meterChoices(), ParameterIds::meter);
    makeRadioGroup (holdButtons, holdChoices(), ParameterIds::vuHold);
    makeRadioGroup (vuNeedleButtons, needleChoices(), ParameterIds::vuMode);
    makeRadioGroup (ppmTypeButtons, ppmTypeChoices(), ParameterIds::ppmType);
    makeRadioGroup (ppmHoldButtons, holdChoices(), ParameterIds::ppmHold);
    makeRadioGroup (ppmNeedleButtons, needleChoices(), ParameterIds::ppmMode);
    makeRadioGroup (lufsHoldButtons, holdChoices(), ParameterIds::lufsHold);
}

void VelmoraContent::createDials()
{
    for (auto* dial : { &calibration, &alignment })
    {
        addAndMakeVisible (*dial);
        dial->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        dial->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        dial->setRotaryParameters (dialStart, dialEnd, true);
    }

    calibrationAttachment =
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters, ParameterIds::vuCalibration, calibration);
    alignmentAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters, ParameterIds::ppmAlignment, alignment);
    calibration.setDoubleClickReturnValue (true, -18.0);
    alignment.setDoubleClickReturnValue (true, -18.0);
}

void VelmoraContent::createLoudnessButtons()
{
    for (auto* toggle : { &shortTermButton, &momentaryButton, &integratedButton })
    {
        toggle->setClickingTogglesState (true);
        addAndMakeVisible (*toggle);
    }

    shortTermAttachment =
        std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, ParameterIds::lufsShortTerm, shortTermButton);
    momentaryAttachment =
        std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, ParameterIds::lufsMomentary, momentaryButton);
    integratedAttachment =
        std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, ParameterIds::lufsIntegrated, integratedButton);

    resetButton.onClick = [this] {
        processor.requestLoudnessReset();
        drive.clearTruePeaks();
        repaint();
    };
    addAndMakeVisible (resetButton);
}

void VelmoraContent::createTitleBarButtons()
{
    languageButton.onClick = [this] {
        setEnglish (! isEnglish());
        applyLanguageTexts();
    };
    addAndMakeVisible (languageButton);

    tipsButton.setButtonText ("?");
    tipsButton.setComponentID (LangTooltipWindow::tipsButtonId);
    tipsButton.setToggleState (tipsOn(), juce::dontSendNotification);
    tipsButton.onClick = [this] {
        setTipsOn (! tipsOn());
        tipsButton.setToggleState (tipsOn(), juce::dontSendNotification);
    };
    addAndMakeVisible (tipsButton);

    titleButton.onClick = [this] { openAboutPanel(); };
    addAndMakeVisible (titleButton);
}

VelmoraContent::~VelmoraContent()
{
    stopTimer();
    tooltipWindow.reset();
    setLookAndFeel (nullptr);
    aboutWindow.reset();

    // Closing the plug-in window ends an open theme editor as its CANCEL does: the preview it shows
    // must not stay in force for every other window of the module.
    if (editorOfTheme != nullptr)
    {
        editorOfTheme->onClose = nullptr;
        editorOfTheme->cancel();
    }

    windowOfTheme.reset();
    editorOfTheme.reset();

    if (themeMenu != nullptr)
        themeMenu->exitModalState (0);
}

void VelmoraContent::openAboutPanel()
{
    // The panel it replaces reports its end too, later, when it is gone: only the open panel's end counts.
    aboutWindow = createAboutPanel (*this, lookAndFeel);
    aboutWindow->enterModalState (true,
                                  juce::ModalCallbackFunction::create (
                                      [panel = SafePointer<VelmoraContent> (this), shown = SafePointer<juce::AlertWindow> (aboutWindow.get())] (int result) {
                                          if (panel != nullptr && shown != nullptr && panel->aboutWindow.get() == shown.getComponent())
                                              panel->aboutPanelClosed (result);
                                      }),
                                  false);
}

void VelmoraContent::aboutPanelClosed (int result)
{
    aboutWindow.reset();

    if (result == aboutPanelThemes)
    {
        // The about window had the focus: the plug-in window takes it back, or the menu would
        // close at once as if the user had gone to another application.
        if (auto* window = getTopLevelComponent())
            window->toFront (true);

        showThemeMenu();
    }
}

void VelmoraContent::showThemeMenu()
{
    const auto files = themeFilesForMenu();
    auto menu = buildThemeMenu (files);
    menu.setLookAndFeel (&lookAndFeel);
    // Attached to the title button, which covers the title region: the menu opens under it, and
    // closes by itself when the window goes away.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&titleButton), [panel = SafePointer<VelmoraContent> (this), files] (int result) {
        if (panel != nullptr)
            panel->themeMenuChosen (result, files);
    });

    // The menu is modal while it is open: keep hold of it, to close it with this panel.
    themeMenu = juce::Component::getCurrentlyModalComponent();
}

void VelmoraContent::themeMenuChosen (int result, const juce::Array<juce::File>& files)
{
    switch (handleThemeMenuResult (result, files))
    {
        case ThemeMenuFollowUp::refreshTheme: refreshTheme(); break;
        case ThemeMenuFollowUp::openThemeEditor: openThemeEditor(); break;
        case ThemeMenuFollowUp::nothing: break;
    }
}

void VelmoraContent::openThemeEditor()
{
    windowOfTheme.reset();
    editorOfTheme = std::make_unique<ThemeEditor>();
    editorOfTheme->setLookAndFeel (&lookAndFeel);
    editorOfTheme->onChange = [this] { refreshTheme(); };
    editorOfTheme->onClose = [this, editor = editorOfTheme.get()] { closeThemeEditor (editor); };
    windowOfTheme = std::make_unique<roz::VentanaTema> (*editorOfTheme, *this, [editor = editorOfTheme.get()] { editor->cancel(); });
}

void VelmoraContent::closeThemeEditor (const ThemeEditor* editor)
{
    // Called from the editor's own buttons or its window's close button: the two are destroyed once
    // that call has returned, and only if they are still the ones it came from.
    juce::MessageManager::callAsync ([panel = SafePointer<VelmoraContent> (this), editor] {
        if (panel == nullptr || panel->editorOfTheme.get() != editor)
            return;

        panel->windowOfTheme.reset();
        panel->editorOfTheme.reset();
        panel->refreshTheme();
    });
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
    return { { { ButtonGroup::meter, &meterButtons, ParameterIds::meter, Tooltips::meterMode, false },
               { ButtonGroup::vuHold, &holdButtons, ParameterIds::vuHold, Tooltips::hold, false },
               { ButtonGroup::vuNeedles, &vuNeedleButtons, ParameterIds::vuMode, Tooltips::needles, true },
               { ButtonGroup::ppmType, &ppmTypeButtons, ParameterIds::ppmType, Tooltips::ppmType, false },
               { ButtonGroup::ppmHold, &ppmHoldButtons, ParameterIds::ppmHold, Tooltips::hold, false },
               { ButtonGroup::ppmNeedles, &ppmNeedleButtons, ParameterIds::ppmMode, Tooltips::needles, true },
               { ButtonGroup::lufsHold, &lufsHoldButtons, ParameterIds::lufsHold, Tooltips::lufsHold, false } } };
}

juce::TextButton* VelmoraContent::findButton (ButtonGroup group, const juce::String& text)
{
    for (const auto& radio : radioGroups())
        if (radio.name == group)
            for (auto& b : *radio.buttons)
                if (b->getButtonText() == text)
                    return b.get();

    if (group == ButtonGroup::other)
        for (auto* b : { &shortTermButton, &momentaryButton, &integratedButton, &resetButton, &languageButton, &tipsButton })
            if (b->getButtonText() == text)
                return b;

    return nullptr;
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

    // The theme editor draws with this look and feel from a window of its own.
    if (editorOfTheme != nullptr)
        editorOfTheme->sendLookAndFeelChange();

    repaint();
}

void VelmoraContent::resized()
{
    titleButton.setBounds (titleArea);

    for (size_t i = 0; i < meterButtons.size(); ++i)
        meterButtons[i]->setBounds (242 + 52 * static_cast<int> (i), 9, 52, 22);

    languageButton.setBounds (560, 9, 36, 22);
    tipsButton.setBounds (602, 9, 24, 22);

    if (settings.singleFace)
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

std::vector<VelmoraContent::StripItem> VelmoraContent::stripOf (MeterMode mode)
{
    using I = StripItem;

    switch (mode)
    {
        case MeterMode::vu:
            return { { I::label, 32, "CAL" },
                     { I::slider, 40, nullptr, &calibration },
                     { I::gap, 8 },
                     { I::caption, 92 },
                     { I::gap, 10 },
                     { I::label, 38, "HOLD" },
                     { I::buttons, 38, nullptr, nullptr, &holdButtons },
                     { I::gap, 12 },
                     { I::buttons, 60, nullptr, nullptr, &vuNeedleButtons } };

        case MeterMode::ppm:
            return { { I::buttons, 38, nullptr, nullptr, &ppmTypeButtons },
                     { I::gap, 10 },
                     { I::label, 40, "ALIGN" },
                     { I::slider, 36, nullptr, &alignment },
                     { I::gap, 6 },
                     { I::caption, 56 },
                     { I::gap, 8 },
                     { I::label, 36, "HOLD" },
                     { I::buttons, 34, nullptr, nullptr, &ppmHoldButtons },
                     { I::gap, 8 },
                     { I::buttons, 58, nullptr, nullptr, &ppmNeedleButtons } };

        case MeterMode::lufs:
        default:
            return { { I::button, 96, nullptr, &shortTermButton },
                     { I::gap, 4 },
                     { I::button, 96, nullptr, &momentaryButton },
                     { I::gap, 4 },
                     { I::button, 96, nullptr, &integratedButton },
                     { I::gap, 10 },
                     { I::button, 62, nullptr, &resetButton },
                     { I::gap, 12 },
                     { I::label, 54, "HOLD TP" },
                     { I::buttons, 34, nullptr, nullptr, &lufsHoldButtons } };
    }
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

    for (const auto& item : stripOf (settings.meter))
    {
        switch (item.kind)
        {
            case StripItem::label: labels.emplace_back (strip.label (item.width), item.text); break;
            case StripItem::caption: captionBounds = strip.label (item.width); break;
            case StripItem::slider: strip.slider (*item.component, item.width); break;
            case StripItem::button: strip.button (*item.component, item.width); break;
            case StripItem::gap: strip.gap (item.width); break;
            case StripItem::buttons:
                for (auto& b : *item.group)
                    strip.button (*b, item.width);
                break;
        }
    }
}

void VelmoraContent::refreshControls (bool relayout)
{
    drive.clearHolds();

    // A mono track has one needle whatever the parameters say.
    const bool stereoInput = settings.inputChannels >= 2;

    for (const auto& group : radioGroups())
    {
        const int index = group.needles && ! stereoInput ? 1 : juce::roundToInt (processor.parameters.getRawParameterValue (group.parameterId)->load());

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

    settings = readDisplaySettings (processor.parameters, processor.inputChannels.load());

    if (const auto key = settings.key(); key != settingsKey)
    {
        const bool relayout = key.changesLayoutFrom (settingsKey);
        settingsKey = key;
        refreshControls (relayout);
    }

    drive.tick (processor.snapshot, settings, now, dt);
    feedFaces();

    if (! settings.singleFace)
        repaint (truePeakBoxes[0].getUnion (truePeakBoxes[1]));
}

void VelmoraContent::feedFaces()
{
    const auto& s = settings;
    const auto mode = s.face();

    const auto feed = [&] (Dial& face, int k) {
        const auto& d = drive.channel (k);
        face.setMode (mode);

        if (s.meter == MeterMode::lufs)
        {
            const auto& loudness = drive.loudness();
            face.setLoudnessNeedles (loudnessNeedlesOf (loudness, s));
            face.setReadouts (loudnessReadouts (loudness, d.heldTruePeak));
            return;
        }

        face.setLevelNeedles (d.needle, d.ghost, s.holdIndex != 0, 0.0);

        if (s.singleFace)
        {
            face.setReadouts (levelReadouts (mode, d.heldTruePeak, d.level, d.heldLevel, s.holdIndex));
        }
        else
        {
            face.setReadouts ({});
            face.setCaptions (k == 0 ? "L" : "R", s.meter == MeterMode::vu ? "VU" : ppmTypeChoices()[static_cast<int> (s.ppmType)]);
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
    paintTitle (g);

    g.setColour (liveColour (Slot::panel));
    g.fillRect (0, 300, 640, 60);

    g.setColour (liveColour (Slot::rotulos));
    g.setFont (uiFont (10.0f));
    for (const auto& [area, text] : labels)
        g.drawText (text, area, juce::Justification::centredLeft, true);

    if (! captionBounds.isEmpty())
    {
        g.setColour (liveColour (Slot::texto));
        g.setFont (plainFont (12.5f));
        g.drawText (ReadoutTexts::calibrationCaption (settings.calibration, settings.meter == MeterMode::vu), captionBounds, juce::Justification::centredLeft,
                    true);
    }

    paintTruePeakBoxes (g);
}

void VelmoraContent::paintTitle (juce::Graphics& g) const
{
    if (emblem != nullptr)
        emblem->drawWithin (g, { 14.0f, 6.0f, 28.0f, 28.0f }, juce::RectanglePlacement::centred, 1.0f);

    g.setColour (liveColour (Slot::texto));
    g.setFont (uiFont (17.0f).withExtraKerningFactor (0.14f));
    g.drawText ("VELMORA", juce::Rectangle<int> (50, 6, 114, 28), juce::Justification::centredLeft, true);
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
