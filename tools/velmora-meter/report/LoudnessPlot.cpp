#include "LoudnessPlot.h"

#include "meter/LoudnessMeter.h"
#include "themes/CurrentTheme.h"
#include "themes/UiFont.h"

#include <algorithm>
#include <cmath>

namespace velmora::cli
{

namespace
{
    constexpr float width = 1600.0f, height = 600.0f;
    constexpr float plotLeft = 84.0f, plotRight = 1572.0f, plotTop = 104.0f, plotBottom = 546.0f;
    constexpr float laneTop = 80.0f, laneBottom = 96.0f;

    juce::String lu (const std::optional<double>& value, const char* unit)
    {
        if (! value.has_value())
            return "-";

        const double rounded = std::round (*value * 10.0) / 10.0;
        return juce::String (rounded == 0.0 ? 0.0 : rounded, 1) + (*unit != 0 ? juce::String (" ") + unit : juce::String());
    }

    /** Momentary or short-term loudness at the end of each 100 ms block, from the blocks' powers. */
    std::vector<double> windowLoudness (const std::vector<float>& powers, int blocks)
    {
        std::vector<double> loudness (powers.size(), LoudnessMeter::noValue);
        double sum = 0.0;

        for (size_t k = 0; k < powers.size(); ++k)
        {
            sum += static_cast<double> (powers[k]);

            if (k >= static_cast<size_t> (blocks))
                sum -= static_cast<double> (powers[k - static_cast<size_t> (blocks)]);

            if (k + 1 >= static_cast<size_t> (blocks))
                loudness[k] = LoudnessMeter::loudnessOf (std::max (0.0, sum) / blocks);
        }

        return loudness;
    }

    /** The loudness span shown: whole 5 LU steps around everything worth seeing. */
    struct Span
    {
        double top = -10.0, bottom = -60.0;
    };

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
        span.top = std::min (5.0, std::ceil ((highest + 2.0) / 5.0) * 5.0);
        span.bottom = std::floor ((lowest - 12.0) / 5.0) * 5.0;
        span.bottom = std::clamp (span.bottom, span.top - 60.0, span.top - 30.0);
        return span;
    }

    juce::String timeLabel (double seconds, double step)
    {
        if (step < 1.0)
            return juce::String (seconds, 1) + " s";

        const auto whole = static_cast<int> (std::lround (seconds));
        const auto twoDigits = [] (int n) { return juce::String (n).paddedLeft ('0', 2); };

        if (whole >= 3600)
            return juce::String (whole / 3600) + ":" + twoDigits (whole / 60 % 60) + ":" + twoDigits (whole % 60);

        return juce::String (whole / 60) + ":" + twoDigits (whole % 60);
    }

    double timeStep (double seconds)
    {
        for (const double step : { 0.5, 1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 900.0, 1800.0, 3600.0, 7200.0, 14400.0 })
            if (seconds / step <= 12.0)
                return step;

        return 28800.0;
    }

    class Painter
    {
    public:
        Painter (juce::Graphics& graphics, const Span& s, double seconds) : g (graphics), span (s), duration (std::max (seconds, 0.1)) {}

        float x (double seconds) const { return plotLeft + static_cast<float> (seconds / duration) * (plotRight - plotLeft); }

        float y (double lufs) const
        {
            const double clipped = std::clamp (lufs, span.bottom, span.top);
            return plotBottom - static_cast<float> ((clipped - span.bottom) / (span.top - span.bottom)) * (plotBottom - plotTop);
        }

        /** One loudness series: a line through every block, or where there are more blocks than
            pixels, the band between each column's quietest and loudest value. */
        void series (const std::vector<double>& values, double blockSeconds, size_t first, float thickness, juce::Colour colour)
        {
            const auto columns = static_cast<size_t> (plotRight - plotLeft);

            if (values.size() <= first)
                return;

            juce::Path path;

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
                if (top[c] < 0.0f)
                    continue;

                const float px = plotLeft + static_cast<float> (c) + 0.5f;
                started ? path.lineTo (px, top[c]) : path.startNewSubPath (px, top[c]);
                started = true;
            }

            for (size_t c = columns; c-- > 0;)
                if (top[c] >= 0.0f)
                    path.lineTo (plotLeft + static_cast<float> (c) + 0.5f, bottom[c]);

            path.closeSubPath();
            g.setColour (colour);
            g.fillPath (path);
            g.strokePath (path, juce::PathStrokeType (thickness * 0.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        void horizontal (double lufs, juce::Colour colour, float thickness, bool dashed)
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

    private:
        juce::Graphics& g;
        Span span;
        double duration;
    };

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
        const float textWidth = glyphWidth (font, label) + 4.0f;
        g.drawText (label, juce::Rectangle<float> (left + 34.0f, top, textWidth, 18.0f), juce::Justification::centredLeft, false);
        left += 34.0f + textWidth + 26.0f;
    }
}

juce::Rectangle<int> loudnessPlotBounds (double scale) { return { juce::roundToInt (width * scale), juce::roundToInt (height * scale) }; }

juce::Image drawLoudnessPlot (const MeterReport& report, const ProgrammeHistory& history, const PlotSettings& settings)
{
    const auto bounds = loudnessPlotBounds (settings.scale);
    juce::Image image (juce::Image::RGB, bounds.getWidth(), bounds.getHeight(), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (static_cast<float> (bounds.getWidth()) / width, static_cast<float> (bounds.getHeight()) / height));

    const auto background = liveColour (Slot::fondo);
    const auto face = liveColour (Slot::esfera);
    const auto text = liveColour (Slot::texto);
    const auto labels = liveColour (Slot::rotulos);
    const auto accent = liveColour (Slot::acento);
    const auto second = liveColour (Slot::secundario);
    const auto highlight = liveColour (Slot::destacado).withAlpha (static_cast<juce::uint8> (0xFF));
    const auto alert = liveColour (Slot::alerta);

    g.fillAll (background);

    const auto span = spanFor (report, settings);
    const double seconds = std::max (report.seconds, static_cast<double> (history.blockPowers.size()) * history.blockSeconds);
    Painter painter (g, span, seconds);

    // Title: the programme's name, and its figures.
    g.setColour (text);
    g.setFont (uiFont (21.0f));
    const auto name = report.source.length() > 70 ? "..." + report.source.getLastCharacters (67) : report.source;
    g.drawText (name, juce::Rectangle<float> (plotLeft, 12.0f, 700.0f, 28.0f), juce::Justification::centredLeft, true);

    g.setFont (plainFont (16.0f));
    const auto figures = "I " + lu (report.integrated, "LUFS") + "    LRA " + lu (report.loudnessRange(), "LU") + "    max M "
        + lu (report.maximumMomentary, "LUFS") + "    max S " + lu (report.maximumShortTerm, "LUFS") + "    TP " + lu (report.maximumTruePeak(), "dBTP")
        + "    PLR " + lu (report.peakToLoudnessRatio(), "LU");
    g.drawText (figures, juce::Rectangle<float> (plotLeft + 700.0f, 12.0f, plotRight - plotLeft - 700.0f, 28.0f), juce::Justification::centredRight, false);

    // The face, its grid and the loudness scale.
    g.setColour (face);
    g.fillRect (juce::Rectangle<float> (plotLeft, plotTop, plotRight - plotLeft, plotBottom - plotTop));

    const double lufsStep = span.top - span.bottom > 40.0 ? 10.0 : 5.0;
    g.setFont (plainFont (14.0f));

    for (double level = span.bottom; level <= span.top + 0.01; level += lufsStep)
    {
        const float at = painter.y (level);
        g.setColour (labels.withAlpha (0.25f));
        g.drawHorizontalLine (juce::roundToInt (at), plotLeft, plotRight);
        g.setColour (labels);
        g.drawText (juce::String (juce::roundToInt (level)), juce::Rectangle<float> (plotLeft - 52.0f, at - 9.0f, 44.0f, 18.0f),
                    juce::Justification::centredRight, false);
    }

    {
        // The unit, up the side.
        const float centre = (plotTop + plotBottom) * 0.5f;
        juce::Graphics::ScopedSaveState saved (g);
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, 16.0f, centre));
        g.setColour (labels);
        g.setFont (uiFont (14.0f));
        g.drawText ("LUFS", juce::Rectangle<float> (-44.0f, centre - 9.0f, 120.0f, 18.0f), juce::Justification::centred, false);
    }

    const double step = timeStep (seconds);
    g.setFont (plainFont (14.0f));

    for (double t = 0.0; t <= seconds + 1e-9; t += step)
    {
        const float at = painter.x (t);
        g.setColour (labels.withAlpha (0.25f));
        g.drawVerticalLine (juce::roundToInt (at), plotTop, plotBottom);
        g.setColour (labels);
        g.drawText (timeLabel (t, step), juce::Rectangle<float> (at - 40.0f, plotBottom + 6.0f, 80.0f, 18.0f), juce::Justification::centred, false);
    }

    g.setFont (uiFont (14.0f));
    g.drawText (step < 1.0              ? "time"
                    : seconds >= 3600.0 ? "time (h:mm:ss)"
                                        : "time (m:ss)",
                juce::Rectangle<float> (plotRight - 200.0f, plotBottom + 28.0f, 200.0f, 18.0f), juce::Justification::centredRight, false);

    // The loudness range as a band, under everything else.
    if (report.rangeLow && report.rangeHigh)
    {
        const float high = painter.y (*report.rangeHigh), low = painter.y (*report.rangeLow);
        g.setColour (accent.withAlpha (0.13f));
        g.fillRect (juce::Rectangle<float> (plotLeft, high, plotRight - plotLeft, std::max (1.0f, low - high)));
        g.setColour (accent.withAlpha (0.45f));
        g.drawHorizontalLine (juce::roundToInt (high), plotLeft, plotRight);
        g.drawHorizontalLine (juce::roundToInt (low), plotLeft, plotRight);
    }

    // Momentary (from 400 ms on) and short-term loudness (from 3 s on).
    const auto momentary = windowLoudness (history.blockPowers, 4);
    const auto shortTerm = windowLoudness (history.blockPowers, 30);
    painter.series (momentary, history.blockSeconds, 3, 1.4f, second.withAlpha (0.75f));
    painter.series (shortTerm, history.blockSeconds, 29, 3.2f, accent);

    if (report.integrated)
        painter.horizontal (*report.integrated, highlight, 2.4f, false);

    if (settings.target)
        painter.horizontal (settings.target->lufs, text.withAlpha (0.85f), 2.0f, true);

    g.setColour (labels.withAlpha (0.6f));
    g.drawRect (juce::Rectangle<float> (plotLeft, plotTop, plotRight - plotLeft, plotBottom - plotTop), 1.0f);

    // The true-peak lane: a mark for every 100 ms in which a channel went over the ceiling.
    const double ceiling = std::pow (10.0, settings.ceilingDbtp / 20.0);
    int overs = 0;
    g.setColour (labels.withAlpha (0.12f));
    g.fillRect (juce::Rectangle<float> (plotLeft, laneTop, plotRight - plotLeft, laneBottom - laneTop));
    g.setColour (alert);

    for (size_t k = 0; k < history.blockTruePeaks.size(); ++k)
    {
        if (static_cast<double> (history.blockTruePeaks[k]) <= ceiling)
            continue;

        ++overs;
        const float from = painter.x (static_cast<double> (k) * history.blockSeconds);
        const float to = painter.x (static_cast<double> (k + 1) * history.blockSeconds);
        g.fillRect (juce::Rectangle<float> (from, laneTop, std::max (2.0f, to - from), laneBottom - laneTop));
    }

    g.setColour (labels);
    g.setFont (plainFont (13.0f));
    g.drawText ("true peak", juce::Rectangle<float> (0.0f, laneTop - 1.0f, plotLeft - 8.0f, laneBottom - laneTop + 2.0f), juce::Justification::centredRight,
                false);

    // The legend.
    float left = plotLeft;
    const float legendTop = 50.0f;
    drawLegendItem (g, left, legendTop, "momentary", second, 0);
    drawLegendItem (g, left, legendTop, "short-term", accent, 1);

    if (report.integrated)
        drawLegendItem (g, left, legendTop, "integrated " + lu (report.integrated, "LUFS"), highlight, 1);

    if (report.loudnessRange())
        drawLegendItem (g, left, legendTop, "loudness range " + lu (report.loudnessRange(), "LU"), accent.withAlpha (0.3f), 2);

    if (settings.target)
        drawLegendItem (g, left, legendTop,
                        "target " + lu (settings.target->lufs, "LUFS")
                            + (settings.target->name.isNotEmpty() ? " (" + settings.target->name + ")" : juce::String()),
                        text, 3);

    drawLegendItem (g, left, legendTop, "true peak over " + lu (settings.ceilingDbtp, "dBTP") + (overs == 0 ? juce::String (": never") : juce::String()), alert,
                    4);

    return image;
}

} // namespace velmora::cli
