// Text from bytes the program did not write: UTF-8 kept as it is, anything else read byte by byte
// as Latin-1, and never a byte read past the end (the framework's reading walks past a character
// cut short at the end of a tag).

#include "prefs/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velmora;

TEST (Utf8Text, WellFormedTextIsKeptAndAnythingElseIsReadAsLatin1)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool utf8;
    };

    const std::vector<Case> cases {
        { "plain ASCII", "Evening news", true },
        { "two, three and four bytes", "Canci\xc3\xb3n \xe2\x82\xac \xf0\x9f\x8e\xb5", true },
        { "the highest character", "\xf4\x8f\xbf\xbf", true },
        { "a Latin-1 tag", "Canci\xf3n", false },
        { "two bytes cut short at the end", "TITLE\xc3", false },
        { "three bytes cut short at the end", "corto \xe2\x82", false },
        { "four bytes cut short at the end", "nota \xf0\x9f\x8e", false },
        { "a stray continuation byte", "a\x80z", false },
        { "a character spelt with two bytes too many", "\xe0\x80\xaf", false },
        { "a surrogate", "\xed\xa0\x80", false },
        { "past U+10FFFF", "\xf4\x90\x80\x80", false },
        { "a lead with no continuation after it", "\xc3z", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (utf8::isValid (c.bytes.data(), c.bytes.size()), c.utf8);

        const auto text = utf8::fromOutside (c.bytes.data(), c.bytes.size());

        if (c.utf8)
        {
            EXPECT_EQ (std::string (text.toRawUTF8()), c.bytes);
            continue;
        }

        // Every byte is one character of the same number, so nothing is lost or invented.
        ASSERT_EQ (static_cast<size_t> (text.length()), c.bytes.size());
        for (size_t i = 0; i < c.bytes.size(); ++i)
            EXPECT_EQ (static_cast<unsigned> (text[static_cast<int> (i)]), static_cast<unsigned char> (c.bytes[i])) << "byte " << i;
    }
}

TEST (Utf8Text, OnlyTheGivenBytesAreRead)
{
    // A cut-short character followed by bytes that would complete it: the bytes past size are not
    // part of the text.
    const std::string bytes = "ok\xe2\x82\xac";
    const auto* euro = reinterpret_cast<const unsigned char*> (bytes.data()) + 2;
    EXPECT_EQ (utf8::characterLength (euro, euro + 3), 3);
    EXPECT_EQ (utf8::characterLength (euro, euro + 2), 0);
    EXPECT_EQ (utf8::characterLength (euro, euro + 1), 0);
    EXPECT_FALSE (utf8::isValid (bytes.data(), 4));
    EXPECT_EQ (utf8::fromOutside (bytes.data(), 4), juce::String ("ok") + juce::juce_wchar (0xe2) + juce::juce_wchar (0x82));
    EXPECT_EQ (utf8::fromOutside (bytes.data(), 5), juce::String (juce::CharPointer_UTF8 ("ok\xe2\x82\xac")));

    EXPECT_TRUE (utf8::fromOutside (nullptr).isEmpty());
    EXPECT_EQ (utf8::fromOutside ("TITLE\xc3"), juce::String ("TITLE") + juce::juce_wchar (0xc3));
}
