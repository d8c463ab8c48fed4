/*
 * Picks between Spanish and English text through one cached switch whose on state means English.
 * The system language is asked while that switch loads its stored value; later queries use the
 * cached choice until it is set or forgotten.
 */
#include "LanguageChoice.h"
#include "CachedSwitch.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace velmora
{

namespace
{
    CachedSwitch english ("lang", [] { return ! systemLanguageIsSpanish(); });
}

bool systemLanguageIsSpanish()
{
#if JUCE_WINDOWS
    wchar_t name[255] {};

    if (GetLocaleInfoW (LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, name, 255) == 0)
        return false;

    return juce::String (name).startsWithIgnoreCase ("es");
#else
    // The first variable with content decides alone: LC_ALL=C with LANG=es_ES.UTF-8 gives false
    // because LANG is not reached, while LANG=es_ES.UTF-8 alone gives true.
    for (const char* variable : { "LC_ALL", "LC_MESSAGES", "LANG" })
        if (const char* value = std::getenv (variable); value != nullptr && *value != 0)
            return juce::String (value).startsWithIgnoreCase ("es");

    return false;
#endif
}

bool isEnglish() { return english.isOn(); }
juce::String inLanguage (const char* spanishText, const char* englishText)
{
    return juce::String (juce::CharPointer_UTF8 (isEnglish() ? englishText : spanishText));
}

UiLanguage currentLanguage() { return isEnglish() ? UiLanguage::english : UiLanguage::spanish; }
void setEnglish (bool inEnglish) { english.set (inEnglish); }
void useLanguageForThisProcess (bool inEnglish) { english.useForThisProcess (inEnglish); }
void forgetLanguage() { english.forget(); }

} // namespace velmora
