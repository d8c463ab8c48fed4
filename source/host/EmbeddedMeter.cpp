/*
 * Draws a small meter into an image in one timed pass, from the background up to the strip of
 * values. paintEmbeddedMeter runs the pass: it measures the time since the last paint, clears the
 * holds if the settings changed, then lets followChannels turn the snapshot into one Shown that
 * the face and the strip both draw from. What lasts between paints is held in the processor's
 * embeddedState and, when given, the caller's FaceLayers. A paint takes peaks and moves the stored
 * time, so two paints in a row are not the same as one.
 */
#include "EmbeddedMeter.h"
#include "ProcessorPanel.h"

#include "editor/DisplaySettings.h"
#include "editor/NeedleDrive.h"
#include "editor/Readouts.h"
#include "processor/VelmoraAudioProcessor.h"
#include "themes/CurrentTheme.h"
#include "themes/UiFont.h"
#include "ui/DialPicture.h"
#include "ui/FaceLayers.h"

#include <cmath>

namespace velmora
{

namespace
{
    // Both are in seconds. The cap limits how far the ghosts move in a single paint after the
    // meter was out of sight.
    constexpr double firstFrame = 1.0 / 30.0;
    constexpr double longestFrame = 0.2;

    /** The time since the last paint: 1/30 s for the first, never negative, at most 0.2 s. */
    double frameTime (EmbeddedMeterState& state, double now)
    {
        // A negative lastPaintTime marks that nothing was painted yet. After a paint at 10.0 s,
        // one at 10.05 s gives 0.05, one at 15.0 s gives 0.2, and a clock that went back to 9.0 s
        // gives 0.
        const double dt = state.lastPaintTime < 0.0 ? firstFrame : juce::jlimit (0.0, longestFrame, now - state.lastPaintTime);
        // The true time is stored, not the limited one, so time beyond the cap is dropped and not
        // made up in later paints.
        state.lastPaintTime = now;
        return dt;
    }

    /** What one paint found in the snapshot for the channel it shows. */
    struct Shown
    {
        double level = 0.0; // the level in the face's unit (VU and PPM)
        double needle = 0.0; // scale fraction
        double ghost = 0.0; // scale fraction
        double heldTruePeak = 0.0;
    };

    /** Takes every channel's peaks through slot 1, runs the holds and picks the channel to show:
        the mid channel with one needle, else the louder of left and right. */
    Shown followChannels (VelmoraAudioProcessor& processor, const DisplaySettings& s, double now, double dt)
    {
        auto& state = processor.embeddedState;
        auto& snapshot = processor.snapshot;
        const auto face = s.face();
        const double holdTime = s.holdSeconds();
        const double shortTerm = snapshot.shortTerm.load();
        FaceLevels levels[MeterSnapshot::channelCount];
        double needles[MeterSnapshot::channelCount] {};

        for (int k = 0; k < MeterSnapshot::channelCount; ++k)
        {
            // All three channels are read in every paint, even those not shown, so their holds are
            // current when the settings pick another one.
            auto& readings = snapshot.channels[k];
            const auto taken = takePeaks (readings, embeddedReader);
            // This comes before the loudness mode leaves the loop, because the strip shows the
            // held true peak in every mode. With hold index 0 a fixed hold time takes the place of
            // the chosen one.
            state.truePeaks[k].offer (taken.truePeak, now, s.holdIndex != 0 ? holdTime : NeedleDrive::truePeakHoldWhenOff);

            if (s.meter == MeterMode::lufs)
                continue; // the face's needles come from the loudness readings themselves

            levels[k] = faceLevelsOf (readings, taken, s, shortTerm);
            needles[k] = scalePosition (face, levels[k].level);
            // The ghost's target is never below the needle: with the peak at 0.4 and the needle at
            // 0.5 it follows 0.5.
            state.ghosts[k].follow (std::max (scalePosition (face, levels[k].peak), needles[k]), needles[k], now, dt, holdTime);
        }

        // Index 2 is the mid channel, 0 and 1 are left and right. In loudness mode the needles are
        // still 0 here, and faceFor and stripItems read the loudness instead.
        if (s.singleFace)
            return { levels[2].level, needles[2], state.ghosts[2].level, state.truePeaks[2].value };

        // A tie goes to the left channel. Ghost and true peak are each the greater of the two
        // sides, so they can come from the channel whose needle is not shown: needles 0.6 and 0.5
        // with ghosts 0.65 and 0.8 give needle 0.6 and ghost 0.8.
        const int c = needles[1] > needles[0] ? 1 : 0;
        return { levels[c].level, needles[c], std::max (state.ghosts[0].level, state.ghosts[1].level),
                 std::max (state.truePeaks[0].value, state.truePeaks[1].value) };
    }

    void paintFrame (juce::Graphics& g, juce::Rectangle<float> area)
    {
        // The frame is derived from the background so it stands out in either theme: a light one
        // is darkened to 0.8 of each colour channel (200 becomes 160) with its alpha kept, a dark
        // one is brightened.
        const auto fondo = liveColour (Slot::fondo);
        const auto frame = isLightTheme()
            ? juce::Colour::fromRGBA (static_cast<juce::uint8> (fondo.getRed() * 0.8f), static_cast<juce::uint8> (fondo.getGreen() * 0.8f),
                                      static_cast<juce::uint8> (fondo.getBlue() * 0.8f), fondo.getAlpha())
            : fondo.brighter (0.25f);
        g.setColour (frame);
        // The half-unit inset keeps the one-unit line wholly inside the area, and the limits keep
        // a tiny area from giving a negative size.
        g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, juce::jmax (area.getWidth() - 1.0f, 0.0f), juce::jmax (area.getHeight() - 1.0f, 0.0f),
                                3.0f, 1.0f);
    }

    /** The strip's items before fitting: the level (or the short-term loudness, or the integrated
        loudness, or both), then the held true peak. */
    std::vector<EmbeddedStripItem> stripItems (VelmoraAudioProcessor& processor, const DisplaySettings& s, const Shown& shown)
    {
        // The true peak is a linear value, so 0.5 reads about -6 dB. Below 1e-6, which is -120 dB,
        // the text is minus infinity, and the logarithm never sees zero.
        const auto truePeakText = shown.heldTruePeak < 1e-6 ? ReadoutTexts::minusInfinity() : formatLevel (20.0 * std::log10 (shown.heldTruePeak), true);
        const EmbeddedStripItem truePeak { "TP", truePeakText, liveColour (ReadoutTexts::isOver (shown.heldTruePeak) ? Slot::alerta : Slot::texto) };
        std::vector<EmbeddedStripItem> items;

        if (s.meter == MeterMode::lufs)
        {
            const auto loudness = LoudnessReadings::of (processor.snapshot);

            if (s.showShortTerm)
                items.push_back ({ "S", ReadoutTexts::loudness (loudness.shortTerm), liveColour (Slot::aguja) });

            // Integrated loudness steps in whenever short-term is off, so the loudness strip has
            // at least one loudness item before the true peak.
            if (! s.showShortTerm || loudnessNeedlesOf (loudness, s).showIntegrated)
                items.push_back ({ "I", ReadoutTexts::loudness (loudness.integrated), liveColour (Slot::secundario) });
        }
        else
        {
            // Past the red zone's start the level reads in the alert colour.
            const double red = redZoneStart (s.face());
            // A negative start means the face has no red zone. The small margin keeps a needle
            // resting exactly on the start in the normal colour.
            const bool over = red >= 0.0 && shown.needle > red + 1e-9;
            items.push_back ({ s.meter == MeterMode::vu ? "VU" : "PPM", ReadoutTexts::level (shown.level), liveColour (over ? Slot::alerta : Slot::aguja) });
        }

        items.push_back (truePeak);
        return items;
    }

    // Fitting and painting both measure with this, so what was found to fit is what gets drawn.
    // The 4 units are the gap between label and value.
    float widthOf (const EmbeddedStripItem& item, const juce::Font& valueFont, const juce::Font& labelFont, bool labels)
    {
        return glyphWidth (valueFont, item.value) + (labels ? glyphWidth (labelFont, item.label) + 4.0f : 0.0f);
    }

    void paintStrip (juce::Graphics& g, const EmbeddedStripFit& fit, juce::Rectangle<float> strip, float padding)
    {
        const float left = strip.getX() + padding;
        const float available = juce::jmax (strip.getWidth() - 2.0f * padding, 0.0f);
        const auto valueFont = uiFont (fit.valueHeight);
        // The label size comes from the strip height, not from fit.valueHeight, which may have
        // been shrunk. It must match the size fitEmbeddedStrip measured with: a strip of 20 gives
        // 0.72 * 20 = 14.4, then 0.62 * 14.4 = 8.9.
        const auto labelFont = uiFont (juce::jlimit (8.0f, 11.0f, 0.62f * juce::jlimit (9.0f, 18.0f, 0.72f * strip.getHeight())));
        const auto n = fit.items.size();
        const float cell = available / static_cast<float> (n);

        for (size_t i = 0; i < n; ++i)
        {
            const auto& item = fit.items[i];
            const float width = widthOf (item, valueFont, labelFont, fit.labels) + 1.0f;
            // Items share the width in equal cells. With 120 units and three items 30 wide, the
            // cells start at 0, 40 and 80 and the items at 0, 45 and 90.
            const float cellLeft = left + static_cast<float> (i) * cell;

            // One item is centred; several run from the left edge to the right one.
            float x = cellLeft + (cell - width) * 0.5f;

            if (n > 1 && i == 0)
                x = cellLeft;
            else if (n > 1 && i == n - 1)
                x = cellLeft + cell - width;

            if (fit.labels)
            {
                const float labelWidth = juce::jmin (width, glyphWidth (labelFont, item.label) + 4.0f);
                g.setColour (liveColour (Slot::rotulos));
                g.setFont (labelFont);
                g.drawText (item.label, juce::Rectangle<float> (x, strip.getY(), labelWidth, strip.getHeight()), juce::Justification::centredLeft, false);
                x += labelWidth;
            }

            g.setColour (item.colour);
            g.setFont (valueFont);
            g.drawText (item.value, juce::Rectangle<float> (x, strip.getY(), glyphWidth (valueFont, item.value) + 1.0f, strip.getHeight()),
                        juce::Justification::centredLeft, false);
        }
    }
}

// Gives up one thing at a time and measures again after each, so nothing is dropped once the rest
// fits. A single item that is still too wide stays, so a strip that had items never ends up empty.
EmbeddedStripFit fitEmbeddedStrip (std::vector<EmbeddedStripItem> items, float stripHeight, float availableWidth)
{
    EmbeddedStripFit fit { std::move (items), true, juce::jlimit (9.0f, 18.0f, 0.72f * stripHeight) };
    const float labelHeight = juce::jlimit (8.0f, 11.0f, 0.62f * fit.valueHeight);
    // The lambda holds fit by reference, so each call sees the current labels, font height and
    // items. Ten units separate neighbours, and the empty check keeps size() - 1 from wrapping
    // round.
    const auto total = [&fit, labelHeight] {
        const auto valueFont = uiFont (fit.valueHeight), labelFont = uiFont (labelHeight);
        float sum = 10.0f * static_cast<float> (fit.items.empty() ? 0 : fit.items.size() - 1);

        for (const auto& item : fit.items)
            sum += widthOf (item, valueFont, labelFont, fit.labels);

        return sum;
    };

    // Labels are on for this first measurement. Once dropped they stay off, even if removing items
    // later frees enough room.
    fit.labels = total() <= availableWidth;

    // The last step is cut short at the minimum, as in 10.4, 9.4, 9.0, so the loop always ends.
    while (total() > availableWidth && fit.valueHeight > 9.0f)
        fit.valueHeight = juce::jmax (fit.valueHeight - 1.0f, 9.0f);

    // Of three items the middle one is the integrated loudness, so short-term loudness and true
    // peak remain.
    if (total() > availableWidth && fit.items.size() == 3)
        fit.items.erase (fit.items.begin() + 1);

    if (total() > availableWidth && fit.items.size() >= 2)
        fit.items.resize (1);

    return fit;
}

namespace
{
    /** A new mode, hold, calibration, scale, needle count or channel count starts the holds afresh. */
    void startAfreshOnNewSettings (EmbeddedMeterState& state, const DisplaySettings& s)
    {
        // Ghosts and true peaks are cleared together, since values held under old settings would
        // not suit the new scale. lastPaintTime is left alone, so the next frame time stays right.
        if (const auto key = s.key(); key != state.settingsKey)
        {
            for (auto& ghost : state.ghosts)
                ghost = {};

            for (auto& held : state.truePeaks)
                held = {};

            state.settingsKey = key;
        }
    }

    /** The compact face of the current mode with the needles found for this paint. */
    DialPicture faceFor (VelmoraAudioProcessor& processor, const DisplaySettings& s, const Shown& shown, float stripHeight, const LivePalette& palette)
    {
        DialPicture face;
        face.compactLayout = true;
        face.stripHeight = stripHeight;
        face.colours = palette;
        face.setMode (s.face());

        // The needle and ghost in Shown are not filled in loudness mode, so this face takes its
        // needles straight from the snapshot.
        if (s.meter == MeterMode::lufs)
            face.setLoudnessNeedles (loudnessNeedlesOf (LoudnessReadings::of (processor.snapshot), s));
        else
            face.setLevelNeedles (shown.needle, shown.ghost, s.holdIndex != 0, 0.0);

        return face;
    }

    /** The face in its bounds: through the cache where there is one, else drawn in place. */
    void paintFace (juce::Graphics& g, const DialPicture& face, juce::Rectangle<int> bounds, float scale, FaceLayers* layers, juce::Image& picture)
    {
        // Restores the origin and clip on return, so the strip painted afterwards is placed in the
        // whole picture's units.
        juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin (bounds.getPosition());
        g.reduceClipRegion (bounds.withZeroOrigin());
        const float width = static_cast<float> (bounds.getWidth()), height = static_cast<float> (bounds.getHeight());

        // The layers get the face's position in pixels but its size in units: a corner at (3, 3)
        // with scale 2 is passed as (6, 6).
        if (layers != nullptr)
            layers->paint (face, g, width, height, bounds.getPosition().toFloat() * scale, slotColour (face.colours, Slot::fondo), &picture);
        else
            face.paint (g, width, height);
    }
}

void paintEmbeddedMeter (VelmoraAudioProcessor& processor, juce::Image& picture, float scale, double now, FaceLayers* layers)
{
    juce::Graphics g (picture);
    // From here on coordinates are units, not pixels: a picture 400 pixels wide at scale 2 is 200
    // units wide. The scale must be above zero, as sizes are divided by it.
    g.addTransform (juce::AffineTransform::scale (scale));
    const juce::Rectangle<float> area (static_cast<float> (picture.getWidth()) / scale, static_cast<float> (picture.getHeight()) / scale);

    auto& state = processor.embeddedState;
    const double dt = frameTime (state, now);
    const auto s = readDisplaySettings (ProcessorPanelSource (processor));
    // This has to come before followChannels. Done after it, the peaks just taken would be wiped
    // with the old holds.
    startAfreshOnNewSettings (state, s);
    const auto shown = followChannels (processor, s, now, dt);

    // The face: whole strip when it is too low for a scale.
    const auto faceArea = area.reduced (3.0f);
    const auto faceBounds = faceArea.toNearestInt();
    const auto palette = livePalette();

    // The background; a cached face on whole pixels covers its own area, corners filled with it.
    juce::RectangleList<float> around (area);
    // Only a whole scale puts the face's edges on whole pixels. At 1.5 an edge at 3 units falls on
    // pixel 4.5, so the background is then filled under the face too.
    if (layers != nullptr && scale == std::round (scale))
        around.subtract (faceBounds.toFloat());

    g.setColour (slotColour (palette, Slot::fondo));
    g.fillRectList (around);
    paintFrame (g, area);

    const float h6 = faceArea.getHeight();
    // A face area 100 high gets a strip of 22, one of 40 is raised from 8.8 to 12, and one of 200
    // is held at 30. Below 26 the strip takes the full height.
    const float stripHeight = h6 < 26.0f ? h6 : juce::jlimit (12.0f, 30.0f, 0.22f * h6);
    paintFace (g, faceFor (processor, s, shown, stripHeight, palette), faceBounds, scale, layers, picture);

    const juce::Rectangle<float> strip (faceArea.getX(), faceArea.getBottom() - stripHeight, faceArea.getWidth(), stripHeight);
    const float padding = juce::jmax (0.3f * stripHeight, 3.0f);
    // The 6 is the 3-unit margin on both sides, so this is the same width paintStrip has to fill:
    // 100 wide with a strip of 22 leaves 100 - 6 - 13.2 = 80.8.
    const auto fit = fitEmbeddedStrip (stripItems (processor, s, shown), stripHeight, juce::jmax (area.getWidth() - 6.0f - 2.0f * padding, 0.0f));
    paintStrip (g, fit, strip, padding);
}

} // namespace velmora
