#pragma once

#include <juce_graphics/juce_graphics.h>

// What a face is given to show besides its level needles: the columns of its readout strip, and the
// LUFS face's three needles.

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

/** The LUFS face's three needles as scale fractions, and which of them show. */
struct LoudnessNeedles
{
    double shortTerm = 0.0, momentary = 0.0, integrated = 0.0;
    bool showShortTerm = false, showMomentary = false, showIntegrated = false;
};

} // namespace velmora
