#include "Dial.h"

#include "themes/CurrentTheme.h"

namespace velmora
{

Dial::Dial()
{
    // Opaque: the corners outside the plate are filled with the window's background, which lies
    // under every face, so the window draws nothing under a face.
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
}

void Dial::setMode (FaceMode newMode)
{
    if (picture.setMode (newMode))
        repaint();
}

void Dial::setLevelNeedles (double needle, double peak, bool showPeak, double spare)
{
    if (picture.setLevelNeedles (needle, peak, showPeak, spare))
        repaint();
}

void Dial::setLoudnessNeedles (const LoudnessNeedles& needles)
{
    if (picture.setLoudnessNeedles (needles))
        repaint();
}

void Dial::setCaptions (const juce::String& left, const juce::String& right)
{
    if (picture.setCaptions (left, right))
        repaint();
}

void Dial::setReadouts (const std::vector<DialReadout>& newReadouts)
{
    if (picture.setReadouts (newReadouts))
        repaint();
}

void Dial::useCompactLayout (float stripHeight)
{
    picture.compactLayout = true;
    picture.stripHeight = stripHeight;
    repaint();
}

void Dial::paint (juce::Graphics& g)
{
    // Where this face's corner falls in device pixels: its place in the top-level component, times
    // that component's own scale to device pixels (the pixel scale here, less the face's scale
    // within the top-level component: the window's content is scaled).
    auto* top = getTopLevelComponent();
    const auto corner = top->getLocalPoint (this, juce::Point<float>());
    const float scaleInTop = top->getLocalPoint (this, juce::Point<float> (1.0f, 0.0f)).getDistanceFrom (corner);
    const float topScale = scaleInTop > 0.0f ? g.getInternalContext().getPhysicalPixelScaleFactor() / scaleInTop : 1.0f;

    picture.colours = livePalette();
    layers.paint (picture, g, static_cast<float> (getWidth()), static_cast<float> (getHeight()), corner * topScale, slotColour (picture.colours, Slot::fondo));
}

} // namespace velmora
