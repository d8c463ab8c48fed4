#pragma once

#include "meter/Calibration.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace velmora
{

class PanelSource;

/** How to show the plug-in window in a picture. Empty texts keep what the parameters and the
    user's preferences already say. */
struct PictureOptions
{
    juce::String mode; // "vu", "ppm", "lufs"
    juce::String ppmScale; // "ebu", "bbc", "din"
    juce::String needles; // "stereo", "mono"
    juce::String theme; // "black", "aluminium", or a family key ("jade", "claro", ...)
    juce::String language; // "es", "en"
    std::optional<Calibration> calibration; // the levels the faces are drawn at; empty keeps the parameters'
    double scale = 1.0; // 0.75 .. 2 of the 640 x 360 window
    int ticks = 1; // refresh ticks before the picture, 16 ms apart
};

/** The texts each option of a picture takes, in the order of their choice parameters. */
namespace PictureChoices
{
    juce::StringArray modes();
    juce::StringArray ppmScales();
    juce::StringArray needles();
    juce::StringArray languages();
    juce::StringArray themes(); // the two base themes, then the family themes' keys
}

/** Checks the option texts; returns an error message, or empty when they are all known. */
juce::String checkPictureOptions (const PictureOptions&);

/** Whether the window can be drawn at a calibration level: its calibration knobs hold whole dBFS
    from -24 to -6. */
bool windowCanShowCalibration (double dbfs);

/** Applies the options to the panel's parameters and to this process's theme and language
    (nothing is written to the user's preferences). */
void applyPictureOptions (PanelSource&, const PictureOptions&);

/** Makes a theme ("black", "aluminium" or a family key) this process's colours; empty keeps the
    user's theme. Nothing is written to the user's preferences. */
void applyThemeChoice (const juce::String& theme);

/** The plug-in window over a panel source at the options' scale, after their refresh ticks on a
    simulated clock (so the first tick takes the peaks the source holds for the panel). */
juce::Image renderEditor (PanelSource&, const PictureOptions&);

/** Writes an image as PNG; false with nothing written when the file cannot be written. */
bool writePng (const juce::Image&, const juce::File&);

/** The picture as PNG bytes; empty when it cannot be encoded. */
juce::MemoryBlock encodePng (const juce::Image&);

} // namespace velmora
