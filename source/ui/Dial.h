#pragma once

#include "DialPicture.h"
#include "FaceLayers.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora
{

/** The analogue meter face in the plug-in window: a passive view of a DialPicture. Everything
    arrives through the setters, each of which repaints only when something really changed. */
class Dial : public juce::Component
{
public:
    using Geometry = DialPicture::Geometry;

    Dial();

    void setMode (FaceMode newMode);
    void setLevelNeedles (double needle, double peak, bool showPeak, double spare);
    void setLoudnessNeedles (const LoudnessNeedles& needles);
    void setCaptions (const juce::String& left, const juce::String& right);
    void setReadouts (const std::vector<DialReadout>& newReadouts);

    /** The proportional layout, for faces of any size, with a strip of this height. */
    void useCompactLayout (float stripHeight);

    FaceMode getMode() const noexcept { return picture.mode; }
    double getNeedle() const noexcept { return picture.needle; }
    double getPeak() const noexcept { return picture.peak; }
    double getSecond() const noexcept { return picture.second; }
    double getThird() const noexcept { return picture.third; }
    bool isShowingMain() const noexcept { return picture.showMain; }
    bool isShowingPeak() const noexcept { return picture.showPeak; }
    bool isShowingSecond() const noexcept { return picture.showSecond; }
    bool isShowingThird() const noexcept { return picture.showThird; }
    const std::vector<DialReadout>& getReadouts() const noexcept { return picture.readouts; }
    juce::String getLeftCaption() const { return picture.captionLeft; }
    juce::String getRightCaption() const { return picture.captionRight; }

    void paint (juce::Graphics&) override;

    /** How many times the face's static part has been drawn, for tests. */
    int staticDrawings() const noexcept { return layers.staticDrawings(); }

private:
    DialPicture picture;
    FaceLayers layers;
};

} // namespace velmora
