/*
 * Moves a cursor through bytes that isPlainUtf8Text is expected to have accepted beforehand. Each
 * scanning step reads from the shared position and leaves it after what it consumed, so the caller
 * decides what may come next. A step that fails can leave the cursor partway through the text, so
 * a failure should end the parse rather than lead to another attempt.
 */
#include "XmlScanner.h"

#include "Utf8Text.h"

#include <algorithm>
#include <cstdint>

namespace velmora::xml
{

namespace
{
    int hexDigitValue (unsigned char c) noexcept
    {
        if (isDigit (c))
            return c - '0';

        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;

        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;

        return -1;
    }

    // Does not check the code point: the caller must have ruled out surrogates and values past
    // U+10FFFF.
    void appendUtf8 (std::string& out, std::uint32_t c)
    {
        const auto byte = [&out] (std::uint32_t b) { out.push_back (static_cast<char> (b)); };

        if (c < 0x80)
            byte (c);
        else if (c < 0x800)
            byte (0xc0 | (c >> 6)), byte (0x80 | (c & 0x3f));
        else if (c < 0x10000)
            byte (0xe0 | (c >> 12)), byte (0x80 | ((c >> 6) & 0x3f)), byte (0x80 | (c & 0x3f));
        else
            byte (0xf0 | (c >> 18)), byte (0x80 | ((c >> 12) & 0x3f)), byte (0x80 | ((c >> 6) & 0x3f)), byte (0x80 | (c & 0x3f));
    }
}

bool isPlainUtf8Text (const unsigned char* text, const unsigned char* end) noexcept
{
    while (text != end)
    {
        if (*text < 0x20 && ! isSpace (*text))
            return false;

        const int length = utf8::characterLength (text, end);

        if (length == 0)
            return false;

        text += length;
    }

    return true;
}

bool XmlScanner::skipPast (const char* mark) noexcept
{
    const auto length = std::strlen (mark);
    const auto* found = std::search (at, end, mark, mark + length);

    // The cursor stays where it was when the mark is missing.
    if (found == end)
        return false;

    at = found + length;
    return true;
}

bool XmlScanner::declaration() noexcept
{
    // The caller must have seen "<?xml" at the cursor, since these five bytes are stepped over
    // unchecked.
    const auto* inside = at + 5;

    if (! skipPast ("?>"))
        return false;

    return std::none_of (inside, at - 2, [] (unsigned char c) { return c == '<' || c == '>'; });
}

bool XmlScanner::skipMisc() noexcept
{
    for (;;)
    {
        skipSpace();

        if (! startsWith ("<!--"))
            return true;

        if (! skipPast ("-->"))
            return false;
    }
}

juce::String XmlScanner::name()
{
    if (at == end || ! isNameStart (*at))
        return {};

    const auto* start = at;

    while (at != end && isNameBody (*at))
        ++at;

    // Name characters are ASCII only, so a name ends at the first byte of any longer character.
    return juce::String::fromUTF8 (reinterpret_cast<const char*> (start), static_cast<int> (at - start));
}

// The cursor must stand on the '&' itself, as the marks include it. On failure nothing is added to
// the output.
bool XmlScanner::reference (std::string& out)
{
    static constexpr struct
    {
        const char* mark;
        char character;
    } named[] = { { "&lt;", '<' }, { "&gt;", '>' }, { "&amp;", '&' }, { "&quot;", '"' }, { "&apos;", '\'' } };

    for (const auto& n : named)
        if (skip (n.mark))
        {
            out.push_back (n.character);
            return true;
        }

    if (! skip ("&#"))
        return false;

    const bool hexadecimal = skip ("x");
    const int base = hexadecimal ? 16 : 10;
    const int mostDigits = hexadecimal ? 6 : 7; // enough for U+10FFFF, never an overflow
    std::uint32_t code = 0;
    int digits = 0;

    // Leading zeros count as digits, so a seventh hexadecimal digit is refused even if the value
    // is small.
    for (; at != end; ++at, ++digits)
    {
        const int digit = hexadecimal ? hexDigitValue (*at) : (isDigit (*at) ? *at - '0' : -1);

        if (digit < 0)
            break;

        if (digits == mostDigits)
            return false;

        code = code * static_cast<std::uint32_t> (base) + static_cast<std::uint32_t> (digit);
    }

    if (digits == 0 || ! skip (";") || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return false;

    // For "&#xF1;" the code is 15 * 16 + 1 = 241, appended as the two bytes 0xc3 0xb1.
    appendUtf8 (out, code);
    return true;
}

} // namespace velmora::xml
