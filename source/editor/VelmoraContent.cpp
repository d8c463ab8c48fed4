/*
 * Runs the panel: each timer tick reads the settings and the source's snapshot, moves the needles,
 * then feeds the faces and the spoken readings. Layout, feeding and painting work from the
 * settings read last, and settingsKey tells when these call for refreshed controls or a new
 * layout. Drive channels 0 and 1 belong to the left and right faces, channel 2 to the single face.
 * The true-peak boxes are painted here and not by the faces; an empty rectangle means no box.
 */
#include "VelmoraContent.h"
#include "Readouts.h"
#include "SpokenTexts.h"

#include "prefs/TipsChoice.h"
#include "themes/CurrentTheme.h"
#include "themes/UiFont.h"
#include "ui/Language.h"

namespace velmora
{

namespace
{
    double secondsNow() { return juce::Time::getMillisecondCounterHiRes() / 1000.0; }

    // Tab and a screen reader go through the title bar, the readings, then the strip.
    constexpr int titleFocusOrder = 1, languageFocusOrder = 3, tipsFocusOrder = 4, firstReadingFocusOrder = 10;
    // The meter row's number comes from another class, so its place is checked at compile time:
    // between 1 and 3, only 2 is left.
    static_assert (ControlStrip::meterRowFocusOrder > titleFocusOrder && ControlStrip::meterRowFocusOrder < languageFocusOrder);
    // Eight numbers are kept for two faces, up to four readouts and two true-peak boxes: 10 to 17,
    // so the strip starts at 18 or later.
    static_assert (firstReadingFocusOrder + 8 <= ControlStrip::firstStripFocusOrder);
}

VelmoraContent::VelmoraContent (PanelSource& panelSource)
    : clock (secondsNow), source (panelSource), controls (panelSource,
                                                          [this] {
                                                              // The loudness belongs to the source but the held
                                                              // true peaks to the drive, so a reset has to clear
                                                              // both.
                                                              source.requestLoudnessReset();
                                                              drive.clearTruePeaks();
                                                              repaint();
                                                          }),
      panelWindows (*this, titleButton, lookAndFeel, [this] { refreshTheme(); })
{
    // Needed before setSize below, which runs resized, and that lays out from these settings.
    settings = readDisplaySettings (source);

    applyPaletteToLookAndFeel (lookAndFeel);
    setLookAndFeel (&lookAndFeel);
    tooltipWindow = std::make_unique<LangTooltipWindow> (this, 600);
    tooltipWindow->setLookAndFeel (&lookAndFeel);
    emblem = themedEmblem();

    for (auto& f : faces)
    {
        f.setAccessible (false); // a picture: the readings over it are what a screen reader meets
        addAndMakeVisible (f);
    }

    // JUCE puts later children on top, so the readings must be added after the faces to lie over
    // them.
    spoken.addTo (*this, firstReadingFocusOrder);
    controls.addTo (*this);
    createTitleBarButtons();

    applyLanguageTexts();
    // Sizing waits until the children are in place, and the timer starts last, so the first tick
    // finds a finished panel.
    setSize (logicalWidth, logicalHeight);
    startTimer (tickMilliseconds);
}

void VelmoraContent::createTitleBarButtons()
{
    languageButton.onClick = [this] {
        setEnglish (! isEnglish());
        applyLanguageTexts();
    };
    languageButton.setExplicitFocusOrder (languageFocusOrder);
    addAndMakeVisible (languageButton);

    tipsButton.setComponentID (LangTooltipWindow::tipsButtonId);
    tipsButton.setToggleState (tipsOn(), juce::dontSendNotification);
    tipsButton.onClick = [this] {
        setTipsOn (! tipsOn());
        // Read back from tipsOn after the write, so the button shows the choice in force and not
        // the one asked for.
        tipsButton.setToggleState (tipsOn(), juce::dontSendNotification);
    };
    tipsButton.setExplicitFocusOrder (tipsFocusOrder);
    addAndMakeVisible (tipsButton);

    titleButton.onClick = [this] { panelWindows.openAboutPanel(); };
    titleButton.setExplicitFocusOrder (titleFocusOrder);
    addAndMakeVisible (titleButton);
}

VelmoraContent::~VelmoraContent()
{
    // The timer stops first, so no tick runs while the panel is taken apart.
    stopTimer();
    tooltipWindow.reset();
    // Members are destroyed before the Component base, which would otherwise still point to a look
    // and feel that is gone.
    setLookAndFeel (nullptr);
}

juce::TextButton* VelmoraContent::findButton (ButtonGroup group, const juce::String& text)
{
    if (group == ButtonGroup::other)
        for (auto* b : { &languageButton, &tipsButton })
            if (b->getButtonText() == text)
                return b;

    return controls.findButton (group, text);
}

void VelmoraContent::applyLanguageTexts()
{
    // The caption names the language in force, not the one a click switches to.
    languageButton.setButtonText (isEnglish() ? "EN" : "ES");
    languageButton.setTooltip (Tooltips::languageButton());
    tipsButton.setTooltip (Tooltips::tipsButton());
    titleButton.setTooltip (Tooltips::titleButton());
    retitle (languageButton, SpokenTexts::languageButton());
    retitle (tipsButton, SpokenTexts::tipsButton());
    retitle (titleButton, SpokenTexts::aboutButton());
    controls.applyLanguageTexts();
    spoken.updateAtNextTick();

    repaint();
}

void VelmoraContent::refreshTheme()
{
    // Marks this change as seen; without it, each tick would find a difference and refresh again.
    themeCountSeen = themeChangeCount();
    applyPaletteToLookAndFeel (lookAndFeel);
    emblem = themedEmblem();
    sendLookAndFeelChange();
    panelWindows.lookAndFeelChanged();
    repaint();
}

void VelmoraContent::resized()
{
    titleButton.setBounds (titleArea);
    languageButton.setBounds (560, 9, 36, 22);
    tipsButton.setBounds (602, 9, 24, 22);

    // The first face serves both layouts, as the single face or as the left one. Both end at y 282
    // (46 + 236, or 256 + 26 with the boxes), 18 units above the strip's background.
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

    controls.layOut (settings.meter);
    // Comes last because it takes the face bounds and boxes set above.
    spoken.layOut (settings, faces, truePeakBoxes);
}

std::unique_ptr<juce::AccessibilityHandler> VelmoraContent::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::ignored);
}

juce::String VelmoraContent::windowTitle() const { return SpokenTexts::windowTitle (settings.meter); }

void VelmoraContent::refreshControls (bool relayout)
{
    drive.clearHolds();
    controls.refresh (settings);
    spoken.updateAtNextTick();

    // Called directly: the panel keeps its 640 x 360 size, so JUCE would send no resize of its
    // own.
    if (relayout)
        resized();

    repaint();
}

void VelmoraContent::tick()
{
    // The clock is read once, so the drive and the spoken readings work with the same time.
    const double now = clock();
    const double dt = drive.advanceClock (now);

    if (themeChangeCount() != themeCountSeen)
        refreshTheme();

    // The tips choice is not held by this panel and can change without a click here, so the button
    // is brought into line at each tick.
    if (tipsButton.getToggleState() != tipsOn())
        tipsButton.setToggleState (tipsOn(), juce::dontSendNotification);

    settings = readDisplaySettings (source);

    if (const auto key = settings.key(); key != settingsKey)
    {
        // Both comparisons need the old key, so they come before it is overwritten.
        const bool relayout = key.changesLayoutFrom (settingsKey);
        const bool newMeter = key.meter != settingsKey.meter;
        settingsKey = key;
        refreshControls (relayout);

        // Runs after the settings are replaced, so a callback that asks for windowTitle gets the
        // new mode.
        if (newMeter && onWindowTitleChange)
            onWindowTitleChange();
    }

    // Data passes down these three calls: the drive takes the snapshot, the faces take the drive's
    // values, and the spoken readings take the first face as just fed. Another order would show or
    // say values from the tick before.
    drive.tick (source.snapshot(), settings, now, dt);
    feedFaces();
    spoken.tick (now, settings, drive, faces[0]);

    // This component draws the boxes, so it must ask for their repaint itself. The union, 616 x 26
    // at (12, 256), covers both and the gap between them.
    if (! settings.singleFace)
        repaint (truePeakBoxes[0].getUnion (truePeakBoxes[1]));
}

void VelmoraContent::feedFaces()
{
    const auto& s = settings;
    const auto mode = s.face();

    // The number k is a drive channel and not a face index: a single face is faces[0] fed from
    // channel 2.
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
            // The same Dial may have been the single face before, so an empty list replaces the
            // rows it was given then.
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
    // The strip's background, down to the canvas's lower edge (300 + 60 = 360), has to be there
    // before the controls paint on it.
    g.fillRect (0, 300, 640, 60);

    controls.paint (g, settings);
    paintTruePeakBoxes (g);
}

void VelmoraContent::paintTitle (juce::Graphics& g) const
{
    // The emblem may be null; the name is then drawn alone, at the same place.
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

        // True for both boxes in the single-face layout, where the true peak is a row of the
        // face's strip.
        if (box.isEmpty())
            continue;

        const double held = drive.channel (k).heldTruePeak;
        g.setColour (liveColour (Slot::panel));
        g.fillRoundedRectangle (box.toFloat(), 3.0f);

        // A margin of 10 units on each side leaves 280 of 300; jmax keeps the width from going
        // negative in a box narrower than 20. Label and value share this area, one at each end.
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
