#pragma once

#include <juce_core/juce_core.h>

#include <cstring>
#include <string>

// The byte-level reading of strict XML: what a character is, whether a text is plain UTF-8, and a
// cursor over the text that knows its marks, names and references. StrictXml builds the tree.

namespace velmora::xml
{

constexpr bool isSpace (unsigned char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
constexpr bool isDigit (unsigned char c) noexcept { return c >= '0' && c <= '9'; }
constexpr bool isNameStart (unsigned char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
constexpr bool isNameBody (unsigned char c) noexcept { return isNameStart (c) || isDigit (c) || c == '-' || c == '.'; }

/** Whether the bytes are UTF-8 as the standard defines it (no stray continuation byte, no
    character spelt with more bytes than it needs, no surrogate, nothing past U+10FFFF) and hold
    no control character but tab, line feed and carriage return. */
bool isPlainUtf8Text (const unsigned char* text, const unsigned char* end) noexcept;

/** A cursor over text already known to be plain UTF-8; every structural mark is one ASCII byte,
    so it works on bytes. */
class XmlScanner
{
public:
    XmlScanner (const unsigned char* first, const unsigned char* last) noexcept : at (first), end (last) {}

protected:
    const unsigned char* at;
    const unsigned char* const end;

    bool startsWith (const char* mark) const noexcept
    {
        const auto length = std::strlen (mark);
        return static_cast<size_t> (end - at) >= length && std::memcmp (at, mark, length) == 0;
    }

    bool skip (const char* mark) noexcept
    {
        if (! startsWith (mark))
            return false;

        at += std::strlen (mark);
        return true;
    }

    void skipSpace() noexcept
    {
        while (at != end && isSpace (*at))
            ++at;
    }

    /** Moves past the next `mark`; false when there is none. */
    bool skipPast (const char* mark) noexcept;

    /** "<?xml" and anything up to "?>" that holds no tag. */
    bool declaration() noexcept;

    /** White space and comments, before or after the root. */
    bool skipMisc() noexcept;

    /** A name, or nothing where none starts here. */
    juce::String name();

    /** A reference after its '&', resolved into `out`. */
    bool reference (std::string& out);
};

} // namespace velmora::xml
