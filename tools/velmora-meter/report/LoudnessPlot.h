#pragma once

#include "PlotSettings.h"
#include "metering/MeteredInput.h"

#include <juce_graphics/juce_graphics.h>

namespace velmora::cli
{

/** The programme over time in the plug-in's current theme colours: momentary loudness as a thin
    trace, short-term loudness as a bold one, the integrated loudness as a line, the loudness range
    as a band, the target as a dashed line, and a mark wherever the true peak went over the
    ceiling; loudness in LUFS up the side, time along the bottom. */
juce::Image drawLoudnessPlot (const MeterReport& report, const ProgrammeHistory& history, const PlotSettings& settings);

/** The plot's size at a scale, in pixels. */
juce::Rectangle<int> loudnessPlotBounds (double scale);

} // namespace velmora::cli
