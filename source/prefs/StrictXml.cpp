/*
 * Turns XML text into an element tree, or into null at the first thing it does not accept, and
 * writes a tree back as text in one fixed form. Files and strings both end up in the byte parser,
 * which checks the encoding before a Reader walks the bytes once with a cursor and a stack of open
 * elements. The writer's fixed form lets callers compare its output with a source text to learn
 * whether a round trip keeps it unchanged. Both directions share one depth limit.
 */
#include "StrictXml.h"
#include "RegularFile.h"
#include "XmlScanner.h"

#include <algorithm>
#include <string>
#include <vector>

namespace velmora
{

namespace
{
    using namespace xml;

    juce::String fromUtf8 (const std::string& bytes) { return juce::String::fromUTF8 (bytes.data(), static_cast<int> (bytes.size())); }

    /** The tree of a text already known to be plain UTF-8. Elements are built with an explicit
        stack (no recursion on the text's nesting) and each one's children are attached when it
        closes, in one pass over them (the framework appends to the end of a list by walking it). */
    class Reader : private XmlScanner
    {
    public:
        using XmlScanner::XmlScanner;

        std::unique_ptr<juce::XmlElement> document()
        {
            skip ("\xef\xbb\xbf");
            skipSpace();

            // The byte after "<?xml" must be a space or '?' for this to be a declaration, so
            // "<?xml-stylesheet" is left to skipMisc. The length test comes first because at[5]
            // would otherwise read past the end.
            if (startsWith ("<?xml") && end - at > 5 && (isSpace (at[5]) || at[5] == '?') && ! declaration())
                return nullptr;

            if (! skipMisc())
                return nullptr;

            auto root = rootElement();

            // The cursor must land exactly on the end: "<a/><b/>" or "<a/>x" is refused whole, not
            // cut down to its first element.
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

        std::vector<OpenElement> open;
        std::string text; // the text met since the last tag, references resolved

        /** The attributes after a start tag's name, up to and with its end ("/>" or ">"). */
        bool attributes (juce::XmlElement& element, bool& empty)
        {
            for (;;)
            {
                // Noted before the space is skipped, because an attribute needs space in front of
                // it: a="1"b="2" fails at b, while "/>" and ">" may follow directly.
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

                // Reaching the end here means the closing quote is missing. A repeated name is
                // refused because setAttribute would replace the first value, and the count is
                // tested before adding, so an element holds at most maximumXmlAttributes.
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

            // Cleared even when the text was dropped, so that indentation before one tag cannot
            // leak into the text before the next.
            text.clear();
        }

        /** The element on top of the stack, with its children attached, taken off the stack. */
        std::unique_ptr<juce::XmlElement> close()
        {
            auto closing = std::move (open.back());
            open.pop_back();

            // Walked backwards because each child goes to the front: prepending c, b, a leaves a,
            // b, c. Release hands ownership to the element.
            for (auto child = closing.children.rbegin(); child != closing.children.rend(); ++child)
                closing.element->prependChildElement (child->release());

            return std::move (closing.element);
        }

        /** An element closed, or a childless one: the root when nothing is open, else a child. */
        std::unique_ptr<juce::XmlElement> finish (std::unique_ptr<juce::XmlElement> element, bool& done)
        {
            // Judged after the element has left the stack, or without it ever being on it, so an
            // empty stack means this element is the root.
            done = open.empty();

            if (done)
                return element;

            open.back().children.push_back (std::move (element));
            return nullptr;
        }

        std::unique_ptr<juce::XmlElement> rootElement()
        {
            // Each turn handles one character or reference of text, one comment or one tag. The
            // loop returns as soon as the root closes and leaves whatever follows to document().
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

                // A comment does not flush the pending text, so "x<!-- n -->y" inside an element
                // becomes the single text "xy".
                if (startsWith ("<!--"))
                {
                    if (open.empty() || ! skipPast ("-->"))
                        return nullptr;

                    continue;
                }

                // Text has to be handed over before the tag changes the stack: in "<a>x<b/>y</a>"
                // this puts x ahead of b and y after it, both under a.
                takeText();

                if (skip ("</"))
                {
                    const auto closingName = name();
                    skipSpace();

                    // The empty-stack test must stay ahead of open.back(). Names are compared
                    // exactly, so "</A>" does not close "<a>".
                    if (open.empty() || ! skip (">") || closingName != open.back().element->getTagName())
                        return nullptr;

                    // close() runs before the body of finish(), which therefore finds the parent
                    // on top of the stack, or no element at all when the root has just closed.
                    if (auto root = finish (close(), done); done)
                        return root;

                    continue;
                }

                ++at;
                const auto tag = name();

                // The new element's depth is the number of open ones plus one, so this refuses
                // anything deeper than maximumXmlDepth, childless elements included.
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

    // The Reader relies on this check having passed. The null test comes first so that no offset
    // is added to a null pointer; an empty text gets past neither this nor the Reader, which finds
    // no root.
    if (text == nullptr || ! xml::isPlainUtf8Text (bytes, bytes + size))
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

            // '>' is escaped although the reader takes it raw in text and values, so a source
            // holding a bare '>' does not come back identical. Control characters become numbers,
            // a newline "&#10;", which keeps the output on one line.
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
        // Tested before the depth, so text inside an element at the deepest allowed level is still
        // written.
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

        // "<a></a>" therefore comes out as "<a/>". The settings writer sees the difference and
        // stores such a value as plain text.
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

// The size is in bytes, not characters, and leaves out the terminator: "ñ" counts as two.
std::unique_ptr<juce::XmlElement> parseStrictXml (const juce::String& text) { return parseStrictXml (text.toRawUTF8(), text.getNumBytesAsUTF8()); }

// Null covers an unreadable or oversized file as well as malformed text; a caller cannot tell
// these apart.
std::unique_ptr<juce::XmlElement> readStrictXmlFile (const juce::File& file, juce::int64 maximumBytes)
{
    const auto bytes = readRegularFile (file, maximumBytes);
    return bytes ? parseStrictXml (static_cast<const char*> (bytes->getData()), bytes->getSize()) : nullptr;
}

} // namespace velmora
