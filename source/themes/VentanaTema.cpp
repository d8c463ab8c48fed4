/*
 * Places and runs the floating window around a theme editor that someone else owns. The
 * constructor fits the window to the editor, puts it beside the plug-in window, samples the
 * background once and only then shows itself. From there a timer keeps resampling, so the
 * background follows the editor when its colours change. The editor must outlive the window, which
 * detaches it on destruction without deleting it.
 */
#include "VentanaTema.h"
#include "WineDisplay.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace roz
{

namespace
{
    /** The plug-in's name when the panel sits in a plug-in window, else the maker's. */
    juce::String titleFor (juce::Component& panel)
    {
        if (auto* pluginWindow = dynamic_cast<juce::AudioProcessorEditor*> (panel.getTopLevelComponent()))
            if (auto* processor = pluginWindow->getAudioProcessor())
                return processor->getName();

        return "Torresonante";
    }

    bool fitsInside (juce::Rectangle<int> r, juce::Rectangle<int> area)
    {
        return r.getX() >= area.getX() && r.getY() >= area.getY() && r.getRight() <= area.getRight() && r.getBottom() <= area.getBottom();
    }
}

// With a plug-in window at 100,100 of 800 x 400 and a size of 300 x 200, the first try is 908,300.
// In a user area 1000 wide at 0,0 that overflows, the left try starts at -208, and the corner
// position 590,290 is used.
juce::Rectangle<int> placeThemeWindow (juce::Rectangle<int> pluginWindow, juce::Point<int> size, juce::Rectangle<int> userArea)
{
    const int w = size.x, h = size.y;
    juce::Rectangle<int> r (pluginWindow.getRight() + 8, pluginWindow.getBottom() - h, w, h);

    // Only x changes here, so a window that does not fit vertically fails this try as well and
    // goes to the corner.
    if (! fitsInside (r, userArea))
        r.setX (pluginWindow.getX() - w - 8);

    if (! fitsInside (r, userArea))
        r = { pluginWindow.getRight() - w - 10, pluginWindow.getBottom() - h - 10, w, h };

    // A window larger than the user area is cut to it. The jmax with 0 keeps the upper limit from
    // falling below the lower one, which pins such a window to the area's top left.
    const int width = juce::jmin (w, userArea.getWidth()), height = juce::jmin (h, userArea.getHeight());
    const int x = juce::jlimit (userArea.getX(), userArea.getX() + juce::jmax (0, userArea.getWidth() - w), r.getX());
    const int y = juce::jlimit (userArea.getY(), userArea.getY() + juce::jmax (0, userArea.getHeight() - h), r.getY());
    return { x, y, width, height };
}

VentanaTema::VentanaTema (juce::Component& editorToShow, juce::Component& panel, std::function<void()> onClose)
    : juce::DocumentWindow (titleFor (panel), juce::Colour (0xFF000000), juce::DocumentWindow::closeButton, true), editor (editorToShow),
      closeCallback (std::move (onClose))
{
    setUsingNativeTitleBar (true);
    setResizable (false, false);
    editor.setTransform ({});
    editor.setSize (editor.getWidth(), editor.getHeight());
    // Passing true resizes the window to the editor, which must happen before getWidth and
    // getHeight are read for the placement below.
    setContentNonOwned (&editor, true);
    setAlwaysOnTop (true);

    const auto pluginWindow = panel.getTopLevelComponent()->getScreenBounds();
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (pluginWindow);
    // The primary display stands in when no display is found for the plug-in window.
    const auto userArea = display != nullptr ? display->userArea : juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    setBounds (placeThemeWindow (pluginWindow, { getWidth(), getHeight() }, userArea));

    sampleBackground();
    setVisible (true);
    // prepareWindow needs a native peer, which exists by now because the base class was told to
    // add the window to the desktop.
    velmora::wine::prepareWindow (*this);
    startTimer (250);
}

VentanaTema::~VentanaTema()
{
    stopTimer();
    clearContentComponent();
}

void VentanaTema::closeButtonPressed()
{
    // The callback destroys this window: run a copy, so the call does not depend on this object.
    const auto callback = closeCallback;

    if (callback)
        callback();
}

void VentanaTema::timerCallback() { sampleBackground(); }

void VentanaTema::sampleBackground()
{
    if (editor.getWidth() <= 8)
        return;

    // The whole editor is drawn and one pixel read: a smaller grab goes through the framework's
    // transformed drawing, which renders the card's inside a shade translucent.
    const auto pixel = editor.createComponentSnapshot (editor.getLocalBounds(), false, 1.0f).getPixelAt (14, editor.getHeight() / 2);

    // A translucent pixel is ignored, and so is the colour already in use; without the second test
    // the window would repaint four times a second for nothing.
    if (pixel.isOpaque() && pixel != findColour (juce::ResizableWindow::backgroundColourId))
    {
        setBackgroundColour (pixel);
        setOpaque (true);
        repaint();
    }
}

} // namespace roz
