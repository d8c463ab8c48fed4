/*
 * Maps time and loudness to picture units and draws traces and level lines with that mapping. The
 * span and the time step are chosen from the report and its length, and x and y then place things
 * inside the plot frame. A level outside the span is held at its edge, while time is not held, so
 * the duration must cover all that is drawn.
 */
#include "PlotPainter.h"

#include <algorithm>
#include <cmath>

namespace velmora::cli
{

using namespace PlotFrame;

Span spanFor (const MeterReport& report, const PlotSettings& settings)
{
    double highest = -30.0, lowest = -40.0;
    bool any = false;

    const auto consider = [&] (const std::optional<double>& value) {
        if (! value.has_value())
            return;

        highest = any ? std::max (highest, *value) : *value;
        lowest = any ? std::min (lowest, *value) : *value;
        any = true;
    };

    consider (report.maximumMomentary);
    consider (report.integrated);
    consider (report.rangeLow);
    consider (report.rangeHigh);

    if (settings.target)
        consider (settings.target->lufs);

    if (! any)
        return {};

    Span span;
    // Two LU are added above and twelve below, each moved out to a multiple of 5, with the top
    // held to 5 LUFS and the height to 30 to 60 LU. With -14 as the highest level and -40 as the
    // lowest, the top is ceil(-2.4) * 5 = -10 and the bottom floor(-10.4) * 5 = -55.
    span.top = std::min (5.0, std::ceil ((highest + 2.0) / 5.0) * 5.0);
    span.bottom = std::floor ((lowest - 12.0) / 5.0) * 5.0;
    span.bottom = std::clamp (span.bottom, span.top - 60.0, span.top - 30.0);
    return span;
}

juce::String timeLabel (double seconds, double step)
{
    if (step < 1.0)
        return juce::String (seconds, 1) + " s";

    // Rounded before splitting, so 59.6 reads 1:00 and not 0:60; 3725 gives 1:02:05.
    const auto whole = static_cast<int> (std::lround (seconds));
    const auto twoDigits = [] (int n) { return juce::String (n).paddedLeft ('0', 2); };

    if (whole >= 3600)
        return juce::String (whole / 3600) + ":" + twoDigits (whole / 60 % 60) + ":" + twoDigits (whole % 60);

    return juce::String (whole / 60) + ":" + twoDigits (whole % 60);
}

double timeStep (double seconds)
{
    // Takes the first step that leaves at most 12 intervals: 200 s is 13.3 steps of 15 s, so it
    // gets 30 s.
    for (const double step : { 0.5, 1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 900.0, 1800.0, 3600.0, 7200.0, 14400.0 })
        if (seconds / step <= 12.0)
            return step;

    return 28800.0;
}

// The duration is at least 0.1 s, so that x does not divide by zero for an empty programme.
PlotPainter::PlotPainter (juce::Graphics& graphics, const Span& s, double seconds) : g (graphics), span (s), duration (std::max (seconds, 0.1)) {}

float PlotPainter::x (double seconds) const { return plotLeft + static_cast<float> (seconds / duration) * (plotRight - plotLeft); }

float PlotPainter::y (double lufs) const
{
    const double clipped = std::clamp (lufs, span.bottom, span.top);
    return plotBottom - static_cast<float> ((clipped - span.bottom) / (span.top - span.bottom)) * (plotBottom - plotTop);
}

void PlotPainter::series (const std::vector<double>& values, double blockSeconds, size_t first, float thickness, juce::Colour colour)
{
    const auto columns = static_cast<size_t> (plotRight - plotLeft);

    if (values.size() <= first)
        return;

    juce::Path path;

    // With room for a column per value, each block is a point at the block's end. A longer series
    // becomes a filled shape between the extremes of each column, so short peaks stay visible.
    if (values.size() - first <= columns)
    {
        for (size_t k = first; k < values.size(); ++k)
        {
            const auto point = juce::Point<float> (x (static_cast<double> (k + 1) * blockSeconds), y (values[k]));

            if (k == first)
                path.startNewSubPath (point);
            else
                path.lineTo (point);
        }

        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        return;
    }

    std::vector<float> top (columns, -1.0f), bottom (columns, -1.0f);

    for (size_t k = first; k < values.size(); ++k)
    {
        // The last block can end exactly at plotRight, which would be one column too many.
        const auto column = std::min (columns - 1, static_cast<size_t> (x (static_cast<double> (k + 1) * blockSeconds) - plotLeft));
        const float v = y (values[k]);
        top[column] = top[column] < 0.0f ? v : std::min (top[column], v);
        bottom[column] = bottom[column] < 0.0f ? v : std::max (bottom[column], v);
    }

    // Columns without a block of their own (the first) take their neighbour's values.
    for (size_t c = 1; c < columns; ++c)
        if (top[c] < 0.0f)
        {
            top[c] = top[c - 1];
            bottom[c] = bottom[c - 1];
        }

    bool started = false;

    for (size_t c = 0; c < columns; ++c)
    {
        // Gaps after the first value are filled by now, so an empty column here lies before it and
        // stays blank.
        if (top[c] < 0.0f)
            continue;

        const float px = plotLeft + static_cast<float> (c) + 0.5f;
        started ? path.lineTo (px, top[c]) : path.startNewSubPath (px, top[c]);
        started = true;
    }

    // Goes back from right to left along the lower edge to complete the outline.
    for (size_t c = columns; c-- > 0;)
        if (top[c] >= 0.0f)
            path.lineTo (plotLeft + static_cast<float> (c) + 0.5f, bottom[c]);

    path.closeSubPath();
    g.setColour (colour);
    g.fillPath (path);
    // The stroke keeps the shape visible where top and bottom coincide and the fill has no area.
    g.strokePath (path, juce::PathStrokeType (thickness * 0.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void PlotPainter::horizontal (double lufs, juce::Colour colour, float thickness, bool dashed)
{
    const float at = y (lufs);
    g.setColour (colour);

    if (! dashed)
    {
        g.drawLine (plotLeft, at, plotRight, at, thickness);
        return;
    }

    const float pattern[] = { 12.0f, 7.0f };
    g.drawDashedLine (juce::Line<float> (plotLeft, at, plotRight, at), pattern, 2, thickness);
}

} // namespace velmora::cli
