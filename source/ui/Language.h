#pragma once

#include "prefs/LanguageChoice.h"

#include <juce_core/juce_core.h>

namespace velmora
{

/** A text that carries both languages: Spanish, U+001F, English. */
juce::String joinLanguages (const juce::String& spanish, const juce::String& english);

/** The part of a bilingual text for the current language; a text without U+001F is the same in both. */
juce::String pickLanguage (const juce::String& text);

/** The tooltips of the panel's controls, each in both languages. */
namespace Tooltips
{
    juce::String languageButton();
    juce::String tipsButton();
    juce::String meterMode();
    juce::String vuCalibration();
    juce::String ppmAlignment();
    juce::String hold();
    juce::String lufsHold();
    juce::String needles();
    juce::String ppmType();
    juce::String shortTerm();
    juce::String momentary();
    juce::String integrated();
    juce::String reset();
    juce::String titleButton();
}

} // namespace velmora
