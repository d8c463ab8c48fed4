#include "VelmoraEditor.h"
#include "ui/AccessibleControls.h"

#include "processor/PluginState.h"
#include "themes/CurrentTheme.h"
#include "themes/WineDisplay.h"

#include <cmath>

namespace velmora
{

VelmoraEditor::VelmoraEditor (juce::AudioProcessor& audioProcessor, PanelSource& source, RememberedSize rememberedSize)
    : juce::AudioProcessorEditor (audioProcessor), size (rememberedSize), content (source)
{
    setOpaque (true); // it fills its whole area: nothing under it is drawn, and windows need no alpha
    addAndMakeVisible (content);

    // What screen readers call the window: "Velmora, VU"; Tab goes round its controls and readings.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    setTitle (content.windowTitle());
    content.onWindowTitleChange = [this] { retitle (*this, content.windowTitle()); };

    // Read before any resize below: every resize stores the editor's size.
    int w = size.width.load();
    int h = size.height.load();

    setResizable (true, true);

    if (auto* editorConstrainer = getConstrainer())
        editorConstrainer->setFixedAspectRatio (aspectRatio);

    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);

    if (resizableCorner != nullptr)
        resizableCorner->setAccessible (false); // a handle for the mouse: nothing for a screen reader to read or press
    setSize (VelmoraContent::logicalWidth, VelmoraContent::logicalHeight);

    if (auto* editorConstrainer = getConstrainer(); editorConstrainer != nullptr && w > 0 && h > 0)
    {
        // The width decides; the height follows the aspect ratio (nearest, ties to even).
        if (const double ratio = editorConstrainer->getFixedAspectRatio(); ratio > 0.0)
            h = static_cast<int> (std::nearbyint (w / ratio));

        if (w >= minimumWidth && w <= maximumWidth && h >= minimumHeight && h <= maximumHeight)
            setSize (w, h);
    }
}

VelmoraEditor::~VelmoraEditor() = default;

std::unique_ptr<juce::AccessibilityHandler> VelmoraEditor::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::group);
}

void VelmoraEditor::paint (juce::Graphics& g) { WindowScaling::fillAroundContent (g, *this, content); }

void VelmoraEditor::resized()
{
    if (getWidth() <= 0)
        return; // a zero scale cannot be inverted to map the mouse

    WindowScaling::fitContent (*this, content);

    const auto plausible = [] (int side) { return side >= 1 && side <= PluginState::largestEditorSide; };

    if (plausible (getWidth()) && plausible (getHeight()))
    {
        size.width.exchange (getWidth());
        size.height.exchange (getHeight());
    }
}

// The window the host gives us, once we are in it.
void VelmoraEditor::parentHierarchyChanged() { wine::prepareWindow (*this); }

namespace WindowScaling
{
    void fitContent (juce::Component& window, VelmoraContent& content)
    {
        const float scale = static_cast<float> (window.getWidth()) / static_cast<float> (VelmoraContent::logicalWidth);
        content.setTransform (juce::AffineTransform::scale (scale, scale));
        content.setBounds (0, 0, VelmoraContent::logicalWidth, VelmoraContent::logicalHeight);
    }

    void fillAroundContent (juce::Graphics& g, const juce::Component& window, const VelmoraContent& content)
    {
        // The scaled content fills the window (and its faces their own areas) but for a fraction
        // of a pixel at the edges at some sizes: only what it leaves is filled here.
        const auto covered = window.getLocalArea (&content, content.getLocalBounds().toFloat());
        g.excludeClipRegion (
            juce::Rectangle<int>::leftTopRightBottom (static_cast<int> (std::ceil (covered.getX())), static_cast<int> (std::ceil (covered.getY())),
                                                      static_cast<int> (std::floor (covered.getRight())), static_cast<int> (std::floor (covered.getBottom()))));
        g.fillAll (liveColour (Slot::fondo));
    }
}

} // namespace velmora
