#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace velmora
{

/** Reads the plain XML that settings, theme files and saved states are written in, and nothing
    else. Every such text that comes from outside (a file on disk, a block a host hands back) is
    read here rather than by the framework's reader, which reads past the end of some damaged
    texts, never returns from others and reads others as something its writer then writes back
    differently.

    Taken: UTF-8 (no overlong form, surrogate or code point past U+10FFFF), after an optional
    byte-order mark; an optional declaration ("<?xml ...?>") at the start; comments; one root
    element whose elements hold attributes, child elements and text; the five named references
    (&lt; &gt; &amp; &quot; &apos;) and numeric ones (&#241; &#xF1;).

    Refused, so that the text reads as no document at all: everything else. That includes a
    document type, a CDATA section, a processing instruction, an unknown entity, a raw control
    character, a '<' inside an attribute value, a tag closed by another name, an attribute given
    twice, more than maximumXmlDepth levels of elements or maximumXmlAttributes attributes on one,
    and anything after the root but comments and white space.

    Text that is only white space is dropped, as the framework's reader drops it; text on both sides
    of a comment is one text. Works in time proportional to the text's length. */
std::unique_ptr<juce::XmlElement> parseStrictXml (const char* text, size_t size);

/** parseStrictXml of a string's UTF-8. */
std::unique_ptr<juce::XmlElement> parseStrictXml (const juce::String& text);

/** parseStrictXml of a file's bytes; nothing when the file is missing, unreadable, not a regular
    file or larger than maximumBytes (readRegularFile). */
std::unique_ptr<juce::XmlElement> readStrictXmlFile (const juce::File& file, juce::int64 maximumBytes);

/** The element as XML on one line, with no declaration and nothing between its parts but what
    its text holds: '&', '<', '>', '"' and every control character are written as references,
    everything else as UTF-8. parseStrictXml reads it back as the same tree (for a tree it built),
    which the settings rely on for values that are XML. (The framework's one-line format writes a
    null pointer as a line break in places, and crashes.) */
juce::String writeXmlOnOneLine (const juce::XmlElement& element);

inline constexpr int maximumXmlDepth = 64;
inline constexpr int maximumXmlAttributes = 256;

} // namespace velmora
