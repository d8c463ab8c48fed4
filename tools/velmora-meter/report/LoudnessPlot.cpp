/*
 * Draws a programme's loudness over time into an image. `drawLoudnessPlot` works out the value
 * span and the length, hands them to a `PlotPainter` that maps levels and times to positions, and
 * then paints in layers, from the scales and the range band up to the traces, lines and frame. The
 * traces come from the history's block powers through `windowLoudness`, the figures from the
 * report. The true-peak lane has to be drawn before the legend, which needs its count. Positions
 * are in the unscaled units of `PlotFrame`; a transform fits them to the image.
 */
#include "LoudnessPlot.h"
#include "PlotPainter.h"

#include "meter/LoudnessMeter.h"
#include "themes/CurrentTheme.h"
#include "themes/UiFont.h"

#include <algorithm>
#include <cmath>

namespace velmora::cli
{

using namespace PlotFrame;

namespace
{
    // A value to one decimal with its unit, or "-" when there is none. An empty unit adds no space
    // either.
    juce::String lu (const std::optional<double>& value, const char* unit)
    {
        if (! value.has_value())
            return "-";

        // -0.04 rounds to negative zero, which would print as "-0.0"; the next line makes it
        // "0.0".
        const double rounded = std::round (*value * 10.0) / 10.0;
        return juce::String (rounded == 0.0 ? 0.0 : rounded, 1) + (*unit != 0 ? juce::String (" ") + unit : juce::String());
    }

    /** Momentary or short-term loudness at the end of each 100 ms block, from the blocks' powers. */
    std::vector<double> windowLoudness (const std::vector<float>& powers, int blocks)
    {
        // Entries before the first full window keep `noValue`; with fewer blocks than the window
        // needs, all of them do.
        std::vector<double> loudness (powers.size(), LoudnessMeter::noValue);
        double sum = 0.0;

        for (size_t k = 0; k < powers.size(); ++k)
        {
            // A running sum: each step adds the newest block and drops the one that has left the
            // window, so the cost does not grow with the window's length. With 4 blocks, step 4
            // adds block 4 and drops block 0, leaving blocks 1 to 4.
            sum += static_cast<double> (powers[k]);

            if (k >= static_cast<size_t> (blocks))
                sum -= static_cast<double> (powers[k - static_cast<size_t> (blocks)]);

            // The first full window ends at index `blocks` - 1, which is 3 for 4 blocks. Adding
            // and subtracting can leave a sum slightly below zero after loud material turns
            // silent, and a negative power has no logarithm, hence the floor at 0.
            if (k + 1 >= static_cast<size_t> (blocks))
                loudness[k] = LoudnessMeter::loudnessOf (std::max (0.0, sum) / blocks);
        }

        return loudness;
    }

    /** The plot's colours, from the plug-in's live theme. */
    struct PlotColours
    {
        juce::Colour background = liveColour (Slot::fondo);
        juce::Colour face = liveColour (Slot::esfera);
        juce::Colour text = liveColour (Slot::texto);
        juce::Colour labels = liveColour (Slot::rotulos);
        juce::Colour accent = liveColour (Slot::acento);
        juce::Colour second = liveColour (Slot::secundario);
        // Made opaque whatever alpha the theme gives it.
        juce::Colour highlight = liveColour (Slot::destacado).withAlpha (static_cast<juce::uint8> (0xFF));
        juce::Colour alert = liveColour (Slot::alerta);
    };

    /** The programme's name, and its figures. */
    void drawTitle (juce::Graphics& g, const MeterReport& report, const PlotColours& colours)
    {
        g.setColour (colours.text);
        g.setFont (uiFont (21.0f));
        // A long path keeps its file name, its folders cut from the left; a description (the
        // built-in programme's) keeps its beginning.
        const auto& source = report.source;
        // Both ways of cutting keep 67 characters and add three dots, so the result is 70 long,
        // the most that is shown uncut.
        const auto name = source.length() <= 70 ? source : source.containsChar ('/') ? "..." + source.getLastCharacters (67) : source.substring (0, 67) + "...";
        g.drawText (name, juce::Rectangle<float> (plotLeft, 12.0f, 700.0f, 28.0f), juce::Justification::centredLeft, true);

        g.setFont (plainFont (16.0f));
        const auto figures = "I " + lu (report.integrated, "LUFS") + "    LRA " + lu (report.loudnessRange(), "LU") + "    max M "
            + lu (report.maximumMomentary, "LUFS") + "    max S " + lu (report.maximumShortTerm, "LUFS") + "    TP " + lu (report.maximumTruePeak(), "dBTP")
            + "    PLR " + lu (report.peakToLoudnessRatio(), "LU");
        // The figures take the width that the title's 700 units leave, set against the right edge.
        g.drawText (figures, juce::Rectangle<float> (plotLeft + 700.0f, 12.0f, plotRight - plotLeft - 700.0f, 28.0f), juce::Justification::centredRight, false);
    }

    /** The face, with the loudness scale and its grid up the side. */
    void drawLoudnessScale (juce::Graphics& g, const PlotPainter& painter, const Span& span, const PlotColours& colours)
    {
        g.setColour (colours.face);
        g.fillRect (juce::Rectangle<float> (plotLeft, plotTop, plotRight - plotLeft, plotBottom - plotTop));

        // A tall span gets fewer lines: 60 LU is marked every 10, 40 LU or less every 5.
        const double lufsStep = span.top - span.bottom > 40.0 ? 10.0 : 5.0;
        g.setFont (plainFont (14.0f));

        // The small margin keeps the top line when repeated adding lands just above `span.top`.
        for (double level = span.bottom; level <= span.top + 0.01; level += lufsStep)
        {
            const float at = painter.y (level);
            g.setColour (colours.labels.withAlpha (0.25f));
            g.drawHorizontalLine (juce::roundToInt (at), plotLeft, plotRight);
            g.setColour (colours.labels);
            g.drawText (juce::String (juce::roundToInt (level)), juce::Rectangle<float> (plotLeft - 52.0f, at - 9.0f, 44.0f, 18.0f),
                        juce::Justification::centredRight, false);
        }

        // The unit, up the side.
        const float centre = (plotTop + plotBottom) * 0.5f;
        // The rotation below must not reach later drawing; the saved state is restored when the
        // function ends.
        juce::Graphics::ScopedSaveState saved (g);
        // A quarter turn anticlockwise about (16, centre). The text's rectangle is centred on that
        // same point (-44 + 120 / 2 = 16), so the word turns in place and reads upwards.
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, 16.0f, centre));
        g.setColour (colours.labels);
        g.setFont (uiFont (14.0f));
        g.drawText ("LUFS", juce::Rectangle<float> (-44.0f, centre - 9.0f, 120.0f, 18.0f), juce::Justification::centred, false);
    }

    /** The time marks and their grid along the bottom. */
    void drawTimeScale (juce::Graphics& g, const PlotPainter& painter, double seconds, const PlotColours& colours)
    {
        const double step = timeStep (seconds);
        g.setFont (plainFont (14.0f));

        // Steps such as 0.1 are not exact in binary, so the margin keeps a last mark that falls on
        // the very end.
        for (double t = 0.0; t <= seconds + 1e-9; t += step)
        {
            const float at = painter.x (t);
            g.setColour (colours.labels.withAlpha (0.25f));
            g.drawVerticalLine (juce::roundToInt (at), plotTop, plotBottom);
            g.setColour (colours.labels);
            g.drawText (timeLabel (t, step), juce::Rectangle<float> (at - 40.0f, plotBottom + 6.0f, 80.0f, 18.0f), juce::Justification::centred, false);
        }

        g.setColour (colours.labels);
        g.setFont (uiFont (14.0f));
        // The label names the format of the marks, except for steps under a second, where it says
        // only "time".
        g.drawText (step < 1.0              ? "time"
                        : seconds >= 3600.0 ? "time (h:mm:ss)"
                                            : "time (m:ss)",
                    juce::Rectangle<float> (plotRight - 200.0f, plotBottom + 28.0f, 200.0f, 18.0f), juce::Justification::centredRight, false);
    }

    /** The loudness range as a band, under everything else. */
    void drawRange (juce::Graphics& g, const PlotPainter& painter, const MeterReport& report, const PlotColours& colours)
    {
        // Both ends are needed; without them there is no band.
        if (! report.rangeLow || ! report.rangeHigh)
            return;

        // Positions grow downwards, so the higher loudness has the smaller one and `low - high` is
        // the band's height. It is kept at 1 or more so that a range of zero still shows.
        const float high = painter.y (*report.rangeHigh), low = painter.y (*report.rangeLow);
        g.setColour (colours.accent.withAlpha (0.13f));
        g.fillRect (juce::Rectangle<float> (plotLeft, high, plotRight - plotLeft, std::max (1.0f, low - high)));
        g.setColour (colours.accent.withAlpha (0.45f));
        g.drawHorizontalLine (juce::roundToInt (high), plotLeft, plotRight);
        g.drawHorizontalLine (juce::roundToInt (low), plotLeft, plotRight);
    }

    /** The true-peak lane: a mark for every 100 ms in which a channel went over the ceiling.
        Returns how many there are. */
    int drawTruePeakLane (juce::Graphics& g, const PlotPainter& painter, const ProgrammeHistory& history, double ceilingDbtp, const PlotColours& colours)
    {
        // The block peaks are linear, so the ceiling is converted once instead of every peak to
        // decibels: -1 dBTP becomes about 0.891.
        const double ceiling = std::pow (10.0, ceilingDbtp / 20.0);
        int overs = 0;
        g.setColour (colours.labels.withAlpha (0.12f));
        g.fillRect (juce::Rectangle<float> (plotLeft, laneTop, plotRight - plotLeft, laneBottom - laneTop));
        g.setColour (colours.alert);

        for (size_t k = 0; k < history.blockTruePeaks.size(); ++k)
        {
            // A peak exactly at the ceiling is not over it.
            if (static_cast<double> (history.blockTruePeaks[k]) <= ceiling)
                continue;

            ++overs;
            // Block k covers the time from k to k + 1 block lengths. In a long programme that can
            // be narrower than a pixel, so the mark is at least 2 units wide.
            const float from = painter.x (static_cast<double> (k) * history.blockSeconds);
            const float to = painter.x (static_cast<double> (k + 1) * history.blockSeconds);
            g.fillRect (juce::Rectangle<float> (from, laneTop, std::max (2.0f, to - from), laneBottom - laneTop));
        }

        g.setColour (colours.labels);
        g.setFont (plainFont (13.0f));
        g.drawText ("true peak", juce::Rectangle<float> (0.0f, laneTop - 1.0f, plotLeft - 8.0f, laneBottom - laneTop + 2.0f), juce::Justification::centredRight,
                    false);
        return overs;
    }

    // Draws one sample and its label, then moves `left` past them, so that the next call continues
    // the row. `kind` picks the sample: 0 a thin line, 1 a bold line, 2 a filled band, 3 a dashed
    // line, anything else an upright mark like those in the true-peak lane.
    void drawLegendItem (juce::Graphics& g, float& left, float top, const juce::String& label, juce::Colour colour, int kind)
    {
        const float middle = top + 9.0f;
        g.setColour (colour);

        switch (kind)
        {
            case 0: g.drawLine (left, middle, left + 26.0f, middle, 1.6f); break;
            case 1: g.drawLine (left, middle, left + 26.0f, middle, 3.5f); break;
            case 2: g.fillRect (left, top + 2.0f, 26.0f, 14.0f); break;
            case 3:
            {
                const float pattern[] = { 7.0f, 4.0f };
                g.drawDashedLine (juce::Line<float> (left, middle, left + 26.0f, middle), pattern, 2, 2.0f);
                break;
            }
            default: g.fillRect (left + 10.0f, top, 5.0f, 18.0f); break;
        }

        const auto font = plainFont (15.0f);
        g.setFont (font);
        g.setColour (liveColour (Slot::texto));
        // Measured, since the labels hold figures and target names of varying length; the 4 units
        // are slack against clipping.
        const float textWidth = glyphWidth (font, label) + 4.0f;
        g.drawText (label, juce::Rectangle<float> (left + 34.0f, top, textWidth, 18.0f), juce::Justification::centredLeft, false);
        // The label starts 34 units in (a 26-unit sample and a gap of 8), and 26 more separate it
        // from the next item. A label 100 wide moves `left` by 34 + 104 + 26 = 164.
        left += 34.0f + textWidth + 26.0f;
    }

    // One row of items in a fixed order. Those whose value is missing are skipped and leave no
    // gap, because only drawn items move `left`.
    void drawLegend (juce::Graphics& g, const MeterReport& report, const PlotSettings& settings, int overs, const PlotColours& colours)
    {
        float left = plotLeft;
        const float legendTop = 50.0f;
        drawLegendItem (g, left, legendTop, "momentary", colours.second, 0);
        drawLegendItem (g, left, legendTop, "short-term", colours.accent, 1);

        if (report.integrated)
            drawLegendItem (g, left, legendTop, "integrated " + lu (report.integrated, "LUFS"), colours.highlight, 1);

        if (report.loudnessRange())
            drawLegendItem (g, left, legendTop, "loudness range " + lu (report.loudnessRange(), "LU"), colours.accent.withAlpha (0.3f), 2);

        if (settings.target)
            drawLegendItem (g, left, legendTop,
                            "target " + lu (settings.target->lufs, "LUFS")
                                + (settings.target->name.isNotEmpty() ? " (" + settings.target->name + ")" : juce::String()),
                            colours.text, 3);

        // Shown even when nothing went over, with ": never" added, so that an empty lane reads as
        // a result.
        drawLegendItem (g, left, legendTop, "true peak over " + lu (settings.ceilingDbtp, "dBTP") + (overs == 0 ? juce::String (": never") : juce::String()),
                        colours.alert, 4);
    }
}

juce::Rectangle<int> loudnessPlotBounds (double scale) { return { juce::roundToInt (width * scale), juce::roundToInt (height * scale) }; }

juce::Image drawLoudnessPlot (const MeterReport& report, const ProgrammeHistory& history, const PlotSettings& settings)
{
    const auto bounds = loudnessPlotBounds (settings.scale);
    juce::Image image (juce::Image::RGB, bounds.getWidth(), bounds.getHeight(), true);
    juce::Graphics g (image);
    // Scaled by the image's real size, not by `settings.scale`: the bounds are rounded to whole
    // pixels, and this makes the drawing fill them exactly.
    g.addTransform (juce::AffineTransform::scale (static_cast<float> (bounds.getWidth()) / width, static_cast<float> (bounds.getHeight()) / height));

    // The theme is read once here, and the parts drawn below are handed the same colours.
    const PlotColours colours;
    g.fillAll (colours.background);

    const auto span = spanFor (report, settings);
    // The longer of the two lengths, so that neither the last block nor the programme's end falls
    // outside the time axis.
    const double seconds = std::max (report.seconds, static_cast<double> (history.blockPowers.size()) * history.blockSeconds);
    PlotPainter painter (g, span, seconds);

    drawTitle (g, report, colours);
    drawLoudnessScale (g, painter, span, colours);
    drawTimeScale (g, painter, seconds, colours);
    drawRange (g, painter, report, colours);

    // Momentary (from 400 ms on) and short-term loudness (from 3 s on).
    painter.series (windowLoudness (history.blockPowers, 4), history.blockSeconds, 3, 1.4f, colours.second.withAlpha (0.75f));
    // 30 blocks of 100 ms make 3 s, and 29 is the index of the first full window; for the 400 ms
    // trace above the pair is 4 and 3.
    painter.series (windowLoudness (history.blockPowers, 30), history.blockSeconds, 29, 3.2f, colours.accent);

    if (report.integrated)
        painter.horizontal (*report.integrated, colours.highlight, 2.4f, false);

    if (settings.target)
        painter.horizontal (settings.target->lufs, colours.text.withAlpha (0.85f), 2.0f, true);

    // Drawn after the traces, so that the frame's edge stays on top of them.
    g.setColour (colours.labels.withAlpha (0.6f));
    g.drawRect (juce::Rectangle<float> (plotLeft, plotTop, plotRight - plotLeft, plotBottom - plotTop), 1.0f);

    const int overs = drawTruePeakLane (g, painter, history, settings.ceilingDbtp, colours);
    drawLegend (g, report, settings, overs, colours);
    return image;
}

} // namespace velmora::cli
