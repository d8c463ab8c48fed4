/*
 * Checks and converts bytes of unknown origin. isValid steps through a text one character at a
 * time with characterLength and stops at the first malformed one. fromOutside passes the bytes to
 * the framework's UTF-8 reader only after that check succeeds, and otherwise turns each byte into
 * one character.
 */
#include "Utf8Text.h"

#include <cstring>

namespace velmora::utf8
{

int characterLength (const unsigned char* text, const unsigned char* end) noexcept
{
    if (text == end)
        return 0;

    const unsigned char lead = *text;

    if (lead < 0x80)
        return 1;

    int following = 0;
    // Narrowed below for four leads: after 0xe0, for example, a byte of 0x80 to 0x9f would spell a
    // character below U+0800, which fits in two bytes.
    unsigned char lowest = 0x80, highest = 0xbf; // the bounds of the byte after the lead

    if (lead >= 0xc2 && lead <= 0xdf)
        following = 1;
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        following = 2;
        lowest = lead == 0xe0 ? 0xa0 : 0x80;
        highest = lead == 0xed ? 0x9f : 0xbf;
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        following = 3;
        lowest = lead == 0xf0 ? 0x90 : 0x80;
        highest = lead == 0xf4 ? 0x8f : 0xbf;
    }
    else
        return 0;

    // The length test must come first: with lead 0xe2 and two bytes left, 2 <= 2 returns before
    // text[2] is read.
    if (end - text <= following || text[1] < lowest || text[1] > highest)
        return 0;

    for (int i = 2; i <= following; ++i)
        if ((text[i] & 0xc0) != 0x80)
            return 0;

    return following + 1;
}

bool isValid (const char* text, std::size_t size) noexcept
{
    const auto* at = reinterpret_cast<const unsigned char*> (text);
    const auto* end = at + size;

    while (at != end)
    {
        const int length = characterLength (at, end);

        if (length == 0)
            return false;

        at += length;
    }

    return true;
}

juce::String fromOutside (const char* text, std::size_t size)
{
    if (size == 0)
        return {};

    if (isValid (text, size))
        return juce::String::fromUTF8 (text, static_cast<int> (size));

    juce::String latin;
    // No Latin-1 character needs more than two bytes in UTF-8.
    latin.preallocateBytes (size * 2);

    for (std::size_t i = 0; i < size; ++i)
        latin += static_cast<juce::juce_wchar> (static_cast<unsigned char> (text[i]));

    return latin;
}

juce::String fromOutside (const char* text) { return text == nullptr ? juce::String() : fromOutside (text, std::strlen (text)); }

}
