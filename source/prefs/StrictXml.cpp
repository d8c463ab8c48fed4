#include "StrictXml.h"
#include "RegularFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace velmora
{

namespace
{
    bool isSpace (unsigned char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    bool isDigit (unsigned char c) noexcept { return c >= '0' && c <= '9'; }
    bool isNameStart (unsigned char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
    bool isNameBody (unsigned char c) noexcept { return isNameStart (c) || isDigit (c) || c == '-' || c == '.'; }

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

    /** Whether the bytes are UTF-8 as the standard defines it (no stray continuation byte, no
        character spelt with more bytes than it needs, no surrogate, nothing past U+10FFFF) and hold
        no control character but tab, line feed and carriage return. */
    bool isPlainUtf8Text (const unsigned char* text, const unsigned char* end) noexcept
    {
        while (text != end)
        {
            const unsigned char lead = *text++;

            if (lead < 0x80)
            {
                if (lead < 0x20 && ! isSpace (lead))
                    return false;

                continue;
            }

            int following = 0;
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
                return false;

            if (end - text < following || *text < lowest || *text > highest)
                return false;

            for (int i = 0; i < following; ++i)
                if ((*text++ & 0xc0) != 0x80)
                    return false;
        }

        return true;
    }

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

    juce::String fromUtf8 (const std::string& bytes) { return juce::String::fromUTF8 (bytes.data(), static_cast<int> (bytes.size())); }

    /** One pass over text already known to be plain UTF-8; every structural mark is one ASCII byte,
        so the reader works on bytes. Elements are built with an explicit stack (no recursion on
        the text's nesting) and each one's children are attached when it closes, in one pass over
        them (the framework appends to the end of a list by walking it). */
    class Reader
    {
    public:
        Reader (const unsigned char* first, const unsigned char* last) noexcept : at (first), end (last) {}

        std::unique_ptr<juce::XmlElement> document()
        {
            skip ("\xef\xbb\xbf");
            skipSpace();

            if (startsWith ("<?xml") && end - at > 5 && (isSpace (at[5]) || at[5] == '?') && ! declaration())
                return nullptr;

            if (! skipMisc())
                return nullptr;

            auto root = rootElement();

            if (root == nullptr || ! skipMisc() || at != end)
                return nullptr;

            return root;
        }

    private:
        struct OpenElement
        {
            std::unique_ptr<juce::XmlElement> element;
            std::vector<std::unique_ptr<juce::XmlElement>> children;
        };

        const unsigned char* at;
        const unsigned char* const end;
        std::vector<OpenElement> open;
        std::string text; // the text met since the last tag, references resolved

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
        bool skipPast (const char* mark) noexcept
        {
            const auto length = std::strlen (mark);
            const auto* found = std::search (at, end, mark, mark + length);

            if (found == end)
                return false;

            at = found + length;
            return true;
        }

        /** "<?xml" and anything up to "?>" that holds no tag. */
        bool declaration() noexcept
        {
            const auto* inside = at + 5;

            if (! skipPast ("?>"))
                return false;

            return std::none_of (inside, at - 2, [] (unsigned char c) { return c == '<' || c == '>'; });
        }

        /** White space and comments, before or after the root. */
        bool skipMisc() noexcept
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

        juce::String name()
        {
            if (at == end || ! isNameStart (*at))
                return {};

            const auto* start = at;

            while (at != end && isNameBody (*at))
                ++at;

            return juce::String::fromUTF8 (reinterpret_cast<const char*> (start), static_cast<int> (at - start));
        }

        /** A reference after its '&', resolved into `out`. */
        bool reference (std::string& out)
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

            appendUtf8 (out, code);
            return true;
        }

        /** The attributes after a start tag's name, up to and with its end ("/>" or ">"). */
        bool attributes (juce::XmlElement& element, bool& empty)
        {
            for (;;)
            {
                const bool spaced = at != end && isSpace (*at);
                skipSpace();

                if (skip ("/>"))
                {
                    empty = true;
                    return true;
                }

                if (skip (">"))
                {
                    empty = false;
                    return true;
                }

                const auto key = spaced ? name() : juce::String();

                if (key.isEmpty())
                    return false;

                skipSpace();

                if (! skip ("="))
                    return false;

                skipSpace();

                if (at == end || (*at != '"' && *at != '\''))
                    return false;

                const auto quote = *at++;
                std::string value;

                while (at != end && *at != quote)
                {
                    if (*at == '<')
                        return false;

                    if (*at != '&')
                        value.push_back (static_cast<char> (*at++));
                    else if (! reference (value))
                        return false;
                }

                if (at == end || element.hasAttribute (key) || element.getNumAttributes() >= maximumXmlAttributes)
                    return false;

                ++at;
                element.setAttribute (juce::Identifier (key), fromUtf8 (value));
            }
        }

        /** Gives the innermost open element the text met since the last tag, unless it is only
            white space. */
        void takeText()
        {
            if (! open.empty() && std::any_of (text.begin(), text.end(), [] (char c) { return ! isSpace (static_cast<unsigned char> (c)); }))
                open.back().children.emplace_back (juce::XmlElement::createTextElement (fromUtf8 (text)));

            text.clear();
        }

        /** The element on top of the stack, with its children attached, taken off the stack. */
        std::unique_ptr<juce::XmlElement> close()
        {
            auto closing = std::move (open.back());
            open.pop_back();

            for (auto child = closing.children.rbegin(); child != closing.children.rend(); ++child)
                closing.element->prependChildElement (child->release());

            return std::move (closing.element);
        }

        /** An element closed, or a childless one: the root when nothing is open, else a child. */
        std::unique_ptr<juce::XmlElement> finish (std::unique_ptr<juce::XmlElement> element, bool& done)
        {
            done = open.empty();

            if (done)
                return element;

            open.back().children.push_back (std::move (element));
            return nullptr;
        }

        std::unique_ptr<juce::XmlElement> rootElement()
        {
            for (bool done = false;;)
            {
                if (at == end)
                    return nullptr;

                if (*at != '<')
                {
                    if (open.empty())
                        return nullptr;

                    if (*at != '&')
                        text.push_back (static_cast<char> (*at++));
                    else if (! reference (text))
                        return nullptr;

                    continue;
                }

                if (startsWith ("<!--"))
                {
                    if (open.empty() || ! skipPast ("-->"))
                        return nullptr;

                    continue;
                }

                takeText();

                if (skip ("</"))
                {
                    const auto closingName = name();
                    skipSpace();

                    if (open.empty() || ! skip (">") || closingName != open.back().element->getTagName())
                        return nullptr;

                    if (auto root = finish (close(), done); done)
                        return root;

                    continue;
                }

                ++at;
                const auto tag = name();

                if (tag.isEmpty() || open.size() >= static_cast<size_t> (maximumXmlDepth))
                    return nullptr;

                auto element = std::make_unique<juce::XmlElement> (tag);
                bool empty = false;

                if (! attributes (*element, empty))
                    return nullptr;

                if (! empty)
                    open.push_back ({ std::move (element), {} });
                else if (auto root = finish (std::move (element), done); done)
                    return root;
            }
        }
    };
}

std::unique_ptr<juce::XmlElement> parseStrictXml (const char* text, size_t size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);

    if (text == nullptr || ! isPlainUtf8Text (bytes, bytes + size))
        return nullptr;

    return Reader (bytes, bytes + size).document();
}

namespace
{
    void writeEscaped (juce::MemoryOutputStream& out, const juce::String& text)
    {
        for (auto c = text.getCharPointer(); ! c.isEmpty();)
        {
            const auto character = c.getAndAdvance();

            if (character == '&')
                out << "&amp;";
            else if (character == '<')
                out << "&lt;";
            else if (character == '>')
                out << "&gt;";
            else if (character == '"')
                out << "&quot;";
            else if (character < 0x20)
                out << "&#" << static_cast<int> (character) << ';';
            else
                out << juce::String::charToString (character);
        }
    }

    void writeOneLine (juce::MemoryOutputStream& out, const juce::XmlElement& element, int depth)
    {
        if (element.isTextElement())
        {
            writeEscaped (out, element.getText());
            return;
        }

        // Deeper than the reader takes: what the reader built never is, and nothing deeper is written.
        if (depth > maximumXmlDepth)
            return;

        out << '<' << element.getTagName();

        for (int i = 0; i < element.getNumAttributes(); ++i)
        {
            out << ' ' << element.getAttributeName (i) << "=\"";
            writeEscaped (out, element.getAttributeValue (i));
            out << '"';
        }

        if (element.getFirstChildElement() == nullptr)
        {
            out << "/>";
            return;
        }

        out << '>';

        for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
            writeOneLine (out, *child, depth + 1);

        out << "</" << element.getTagName() << '>';
    }
}

juce::String writeXmlOnOneLine (const juce::XmlElement& element)
{
    juce::MemoryOutputStream out;
    writeOneLine (out, element, 1);
    return out.toUTF8();
}

std::unique_ptr<juce::XmlElement> parseStrictXml (const juce::String& text) { return parseStrictXml (text.toRawUTF8(), text.getNumBytesAsUTF8()); }

std::unique_ptr<juce::XmlElement> readStrictXmlFile (const juce::File& file, juce::int64 maximumBytes)
{
    const auto bytes = readRegularFile (file, maximumBytes);
    return bytes ? parseStrictXml (static_cast<const char*> (bytes->getData()), bytes->getSize()) : nullptr;
}

} // namespace velmora
