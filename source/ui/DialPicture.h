#pragma once

#include "FaceReadings.h"
#include "ScaleLaws.h"

#include "themes/LivePalette.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace velmora
{

/** What an analogue meter face shows (arc scale, red zone, up to four needles, the mode title and a
    bottom strip with two captions or a row of readouts) and how it is drawn. No component is
    involved, so a host's compact meter can draw one on any thread; the window's Dial holds one.
    Each setter says whether anything really changed. */
struct DialPicture
{
    /** Where things go in the full-size layout, for a face of a given size. */
    struct Geometry
    {
        float stripHeight, faceHeight;
        float cx, cy, radius;
        float majorTick, minorTick, numberRadius;
        float titleTop;

        static Geometry full (float width, float height, bool hasRows);
    };

    FaceMode mode = FaceMode::vu;
    double needle = 0.0, peak = 0.0, second = 0.0, third = 0.0;
    bool showPeak = false, showSecond = false, showMain = true, showThird = false;
    juce::String captionLeft, captionRight;
    std::vector<DialReadout> readouts;

    /** The proportional layout, for faces of any size, with a strip of this height under the scale. */
    bool compactLayout = false;
    float stripHeight = 0.0f;

    /** The colours it is drawn in; its owner gives it the live palette before each paint. */
    LivePalette colours = baseThemeColours (BaseTheme::blackGlass);

    bool setMode (FaceMode newMode);
    bool setLevelNeedles (double needle, double peak, bool showPeak, double spare);
    bool setLoudnessNeedles (const LoudnessNeedles& needles); // short-term main, momentary second, integrated third
    bool setCaptions (const juce::String& left, const juce::String& right);
    bool setReadouts (const std::vector<DialReadout>& newReadouts);

    /** Where things go in the proportional layout. */
    struct CompactGeometry
    {
        float faceHeight, radius, k;
        juce::Point<float> pivot;
        bool hasScale;

        static CompactGeometry of (float width, float height, float stripHeight);
    };

    /** Draws the face from (0, 0) to (width, height): its static part, then what moves. */
    void paint (juce::Graphics&, float width, float height) const;

    /** What does not move: the plate, the arc and red zone, the marks and numbers, the title. It
        depends only on the size, the mode, the layout (compact, strip height, readout rows or
        captions), the colours and the fonts, never on the needles or the texts of the strip.
        It leaves the context clipped to the plate. */
    void paintStatic (juce::Graphics&, float width, float height) const;

    /** What moves, over the static part: the needles and the strip with its texts, inside the
        plate's outline. */
    void paintMoving (juce::Graphics&, float width, float height) const;

    static constexpr float fullCorner = 6.0f, compactCorner = 3.0f;

private:
    void paintFaceBackground (juce::Graphics&, juce::Rectangle<float> bounds, float cornerRadius) const;
    void paintFullStatic (juce::Graphics&, float width, float height) const;
    void paintFullMoving (juce::Graphics&, float width, float height) const;
    void paintCompactStatic (juce::Graphics&, float width, float height) const;
    void paintCompactMoving (juce::Graphics&, float width, float height) const;
    /** The red zone (from its start to the right end) and the scale's arc. */
    void paintScaleArc (juce::Graphics&, juce::Point<float> pivot, float radius, float zoneRadius, float zoneWidth, float arcWidth) const;
    /** The labelled marks of the proportional layout: numbers that fit, and ticks. */
    void paintCompactMarks (juce::Graphics&, juce::Point<float> pivot, float radius, float k) const;
    /** The needles from the pivot to radius `to`, above `faceHeight` only: the strip hides their roots. */
    void paintNeedles (juce::Graphics&, float width, juce::Point<float> pivot, float to, float thickness, float faceHeight) const;
    void paintStrip (juce::Graphics&, float width, float height, float faceHeight, float stripHeight) const;
};

} // namespace velmora
