#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Bytes as UTF-8 the way the standard defines it, and text from bytes the program did not write
// (tags, libraries' messages), which the framework's own UTF-8 reading would walk past the end of
// when a character is cut short.

namespace velmora::utf8
{

/** The number of bytes (1 to 4) of the well-formed character that starts at text, or 0 when the
    bytes there are not one: a stray continuation byte, a character spelt with more bytes than it
    needs, a surrogate, anything past U+10FFFF, or a character cut short by end. */
int characterLength (const unsigned char* text, const unsigned char* end) noexcept;

bool isValid (const char* text, std::size_t size) noexcept;

/** The bytes as text: as UTF-8 when they are UTF-8, otherwise each byte as the Latin-1 character
    of its number, as older tags are written; so every byte is kept and nothing past size is read. */
juce::String fromOutside (const char* text, std::size_t size);

/** The same for a text ended by a zero byte (none is an empty text). */
juce::String fromOutside (const char* text);

}
