#pragma once

#include "PlotSettings.h"
#include "metering/MeterReport.h"

#include <juce_graphics/juce_graphics.h>

namespace velmora::cli
{

/** The loudness plot's frame, in its units (1600 x 600 at scale 1): where the plot, its true-peak
    lane and its scales lie, and how loudness and time map onto it. */
namespace PlotFrame
{
    inline constexpr float width = 1600.0f, height = 600.0f;
    inline constexpr float plotLeft = 84.0f, plotRight = 1572.0f, plotTop = 104.0f, plotBottom = 546.0f;
    inline constexpr float laneTop = 80.0f, laneBottom = 96.0f;
}

/** The loudness span shown: whole 5 LU steps around everything worth seeing. */
struct Span
{
    double top = -10.0, bottom = -60.0;
};

Span spanFor (const MeterReport& report, const PlotSettings& settings);

/** The step between the time axis's marks for a programme of `seconds`: at most 12 marks. */
double timeStep (double seconds);

/** A time mark's text: "1.5 s" under a second's step, else m:ss or h:mm:ss. */
juce::String timeLabel (double seconds, double step);

/** Draws loudness series and lines into the plot, in its units. */
class PlotPainter
{
public:
    PlotPainter (juce::Graphics& graphics, const Span& span, double seconds);

    float x (double seconds) const;
    float y (double lufs) const; // clipped to the span

    /** One loudness series: a line through every block, or where there are more blocks than
        pixels, the band between each column's quietest and loudest value. */
    void series (const std::vector<double>& values, double blockSeconds, size_t first, float thickness, juce::Colour colour);

    /** A line across the plot at a loudness. */
    void horizontal (double lufs, juce::Colour colour, float thickness, bool dashed);

private:
    juce::Graphics& g;
    Span span;
    double duration;
};

} // namespace velmora::cli
