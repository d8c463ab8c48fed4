#pragma once

#include "ScaleLaws.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace velmora
{

/** One column of a face's readout strip. */
struct DialReadout
{
    juce::String label, value, unit;
    juce::Colour valueColour;

    bool operator== (const DialReadout& other) const noexcept
    {
        return label == other.label && value == other.value && unit == other.unit && valueColour == other.valueColour;
    }

    bool operator!= (const DialReadout& other) const noexcept { return ! operator== (other); }
};

/** The analogue meter face: arc scale, red zone, up to four needles, the mode title and a bottom
    strip with two captions or a row of readouts. A passive view: everything arrives through the
    setters, each of which repaints only when something really changed. */
class Dial : public juce::Component
{
public:
    /** Where things go in the full-size layout, for a face of a given size. */
    struct Geometry
    {
        float stripHeight, faceHeight;
        float cx, cy, radius;
        float majorTick, minorTick, numberRadius;
        float titleTop;

        static Geometry full (float width, float height, bool hasRows);
    };

    Dial();

    void setMode (FaceMode newMode);
    void setLevelNeedles (double needle, double peak, bool showPeak, double spare);
    void setLoudnessNeedles (double main, bool showMain, double second, bool showSecond, double third, bool showThird);
    void setCaptions (const juce::String& left, const juce::String& right);
    void setReadouts (const std::vector<DialReadout>& newReadouts);

    /** The proportional layout, for faces of any size (set once by an embedder before painting). */
    bool compactLayout = false;
    float stripHeight = 0.0f;

    FaceMode getMode() const noexcept { return mode; }
    double getNeedle() const noexcept { return needle; }
    double getPeak() const noexcept { return peak; }
    double getSecond() const noexcept { return second; }
    double getThird() const noexcept { return third; }
    bool isShowingMain() const noexcept { return showMain; }
    bool isShowingPeak() const noexcept { return showPeak; }
    bool isShowingSecond() const noexcept { return showSecond; }
    bool isShowingThird() const noexcept { return showThird; }
    const std::vector<DialReadout>& getReadouts() const noexcept { return readouts; }
    juce::String getLeftCaption() const { return captionLeft; }
    juce::String getRightCaption() const { return captionRight; }

    void paint (juce::Graphics&) override;

private:
    FaceMode mode = FaceMode::vu;
    double needle = 0.0, peak = 0.0, second = 0.0;
    bool showPeak = false, showSecond = false, showMain = true, showThird = false;
    double third = 0.0;
    juce::String captionLeft, captionRight;
    std::vector<DialReadout> readouts;

    void paintFaceBackground (juce::Graphics&, float cornerRadius) const;
    void paintFull (juce::Graphics&) const;
    void paintCompact (juce::Graphics&) const;
    /** The red zone (from its start to the right end) and the scale's arc. */
    void paintScaleArc (juce::Graphics&, juce::Point<float> pivot, float radius, float zoneRadius, float zoneWidth, float arcWidth) const;
    /** The labelled marks of the proportional layout: numbers that fit, and ticks. */
    void paintCompactMarks (juce::Graphics&, juce::Point<float> pivot, float radius, float k) const;
    /** The needles from the pivot to radius `to`, above `faceHeight` only: the strip hides their roots. */
    void paintNeedles (juce::Graphics&, juce::Point<float> pivot, float to, float thickness, float faceHeight) const;
    void paintStrip (juce::Graphics&, float faceHeight, float stripH) const;
};

} // namespace velmora
