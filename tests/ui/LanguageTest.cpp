// The interface language: the system default, the stored choice, and bilingual texts.

#include "prefs/Preferences.h"
#include "support/UserFixture.h"

using namespace velmora;
using namespace velmora::test;

namespace
{
using Language = FreshUser;

// Separates the two halves of a bilingual text, Spanish first and English second.
const juce::String unit = juce::String::charToString (0x1f);
}

TEST_F (Language, FollowsTheSystemLocaleUntilTheUserChooses)
{
    struct Case
    {
        const char* all;
        const char* messages;
        const char* lang;
        bool spanish;
    };
    // The first variable that is not empty decides, in the order LC_ALL, LC_MESSAGES, LANG: "C" in
    // LC_MESSAGES gives English although LANG is Spanish. Upper and lower case count alike, and
    // with nothing set the answer is English.
    const Case cases[] = {
        { nullptr, nullptr, "es_ES.UTF-8", true },  { nullptr, nullptr, "es_MX", true },        { nullptr, nullptr, "es", true },
        { nullptr, nullptr, "ES_es", true },        { nullptr, nullptr, "en_GB.UTF-8", false }, { nullptr, nullptr, "C", false },
        { nullptr, nullptr, nullptr, false },       { "", "es_AR.UTF-8", "en_US", true }, // an empty variable does not count
        { "en_US.UTF-8", "es_ES", "es_ES", false }, { nullptr, "C", "es_ES", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-"));
        const ScopedEnvironment locale ({ { "LC_ALL", c.all }, { "LC_MESSAGES", c.messages }, { "LANG", c.lang } });
        // Has to follow the change of variables, or an answer kept from the case before could hide
        // it.
        forgetLanguage();
        EXPECT_EQ (systemLanguageIsSpanish(), c.spanish);
        EXPECT_EQ (isEnglish(), ! c.spanish);
    }
}

TEST_F (Language, AStoredChoiceWinsOverTheLocaleEitherWay)
{
    for (bool storedEnglish : { true, false })
    {
        // The locale is the opposite of the stored choice, so a right answer cannot come from the
        // locale.
        const ScopedEnvironment locale ({ { "LC_ALL", storedEnglish ? "es_ES.UTF-8" : "en_GB.UTF-8" } });
        writePreference ("lang", storedEnglish);
        forgetLanguage();
        EXPECT_EQ (isEnglish(), storedEnglish);
    }
}

TEST_F (Language, SwitchingTakesEffectAtOnceAndIsStored)
{
    const ScopedEnvironment locale ({ { "LC_ALL", "es_ES.UTF-8" } });
    EXPECT_FALSE (isEnglish());
    // The accented letters are given as UTF-8 bytes and marked as such, because a plain char
    // pointer is taken as ASCII by juce::String.
    EXPECT_EQ (pickLanguage (Tooltips::languageButton()), juce::String (juce::CharPointer_UTF8 ("Idioma: espa\xc3\xb1ol / ingl\xc3\xa9s.")));

    setEnglish (! isEnglish());
    EXPECT_TRUE (isEnglish());
    EXPECT_EQ (pickLanguage (Tooltips::languageButton()), "Language: Spanish / English.");
    // The default is false, so only a value that was really stored can pass.
    EXPECT_TRUE (openPreferences()->getBoolValue ("lang", false));
}

TEST_F (Language, PickingThePartOfABilingualText)
{
    struct Case
    {
        juce::String text;
        const char* spanish;
        // Null marks the row with two separators, whose English part is put together in the check
        // below.
        const char* english;
    };
    const Case cases[] = {
        { "hola" + unit + "hello", "hola", "hello" },
        { "same in both", "same in both", "same in both" },
        { "uno" + unit + "two" + unit + "three", "uno", nullptr },
        { unit + "only English", "", "only English" },
        { "solo" + unit, "solo", "" },
        { "", "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        setEnglish (false);
        EXPECT_EQ (pickLanguage (c.text), c.spanish);
        setEnglish (true);
        // Two separators: English is everything after the first, the second included.
        EXPECT_EQ (pickLanguage (c.text), c.english != nullptr ? juce::String (c.english) : "two" + unit + "three");
    }

    EXPECT_EQ (joinLanguages ("a", "b"), "a" + unit + "b");
    // The separator stays even when the Spanish is empty. Without it "b" would be a text for both
    // languages, and Spanish would show "b" instead of nothing.
    EXPECT_EQ (joinLanguages ({}, "b"), unit + "b");
}
