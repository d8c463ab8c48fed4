#pragma once

#include <juce_core/juce_core.h>

namespace velmora
{

/** The interface language, one setting for the whole module. */
enum class UiLanguage
{
    spanish = 0,
    english = 1
};

/** Whether the interface speaks English. The first call reads the stored "lang" preference, with
    the system language as its default (Spanish for a Spanish system, English otherwise). */
bool isEnglish();

/** The Spanish or the English text (UTF-8), as the interface speaks now. */
juce::String inLanguage (const char* spanish, const char* english);

/** The current language as an enum. */
UiLanguage currentLanguage();

/** Switches the language: in force at once for every editor, then stored for the next run (a
    failed write is ignored). */
void setEnglish (bool english);

/** Whether the user's system language is Spanish: on Windows the user locale's ISO 639 name, elsewhere
    LC_ALL, LC_MESSAGES, then LANG (the first that is set and not empty) starting with "es". */
bool systemLanguageIsSpanish();

/** Puts a language in force for this process without storing it (tools that render pictures). */
void useLanguageForThisProcess (bool english);

/** Forgets the language read so far, as when the module is loaded again. */
void forgetLanguage();

} // namespace velmora
