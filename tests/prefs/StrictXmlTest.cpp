// The reader of settings, theme files and saved states: what it takes, what it refuses, the tree it
// builds, and that it reads back what the framework's writer writes.

#include "prefs/StrictXml.h"
#include "support/FuzzFindings.h"

#include <gtest/gtest.h>

#include <string>

using namespace velmora;

namespace
{
// Hands over the length with the pointer, so a text with a zero byte in it reaches the parser
// whole instead of ending there. A null result means the text was refused.
std::unique_ptr<juce::XmlElement> parse (const std::string& text) { return parseStrictXml (text.data(), text.size()); }

// Opens all levels before closing any, so nested (2) is "<e><e></e></e>". The root counts as the
// first level, which puts the limit between the 64 levels the first test expects taken and the 65
// it expects refused.
std::string nested (int levels)
{
    std::string text;

    for (int i = 0; i < levels; ++i)
        text += "<e>";

    for (int i = 0; i < levels; ++i)
        text += "</e>";

    return text;
}

// Numbers the names so that no two are alike: withAttributes (2) is <e a0="" a1=""/>. A repeated
// name is refused for itself, so distinct ones leave the count alone to decide the result.
std::string withAttributes (int count)
{
    std::string text = "<e";

    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string (i) + "=\"\"";

    return text + "/>";
}
}

TEST (StrictXml, TakesPlainXmlAndRefusesEverythingElse)
{
    struct Case
    {
        const char* what;
        // A std::string rather than a plain pointer, since two of the cases hold zero bytes and
        // need an explicit length.
        std::string text;
        bool taken;
    };
    // The limits come in pairs, one case at the limit and one just past it: 64 and 65 levels, 256
    // and 257 attributes. A control character is taken as the reference &#1; but refused raw, and
    // seven digits are taken in a decimal reference but refused in a hexadecimal one. The "PROP"
    // literal is split before its last "0", because "\0" followed directly by a digit would be
    // read as one longer octal escape; its 14 bytes are 4 + 4 + 4 + 1 + 1.
    const Case cases[] = {
        { "an element", "<A/>", true },
        { "mark, declaration, comments, spacing",
          "\xef\xbb\xbf  <?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- c --><A b = 'x' c=\"y\" >t<!--c-->u<B/></A >\n<!-- end -->\n", true },
        { "references", "<A b=\"&lt;&gt;&amp;&quot;&apos;&#241;&#xF1;&#x1F600;\">&#9;&#1;&#0000065;</A>", true },
        { "raw characters past ASCII", "<A b=\"\xc3\xb1\xe2\x82\xac\xf0\x9f\x98\x80\">\xc3\xb1</A>", true },
        { "64 levels", nested (64), true },
        { "256 attributes", withAttributes (256), true },
        { "nothing", "", false },
        { "white space only", " \n", false },
        { "the framework's binary settings form",
          std::string ("PROP\x01\0\0\0tips\0"
                       "0",
                       14),
          false },
        { "text before the root", "x<A/>", false },
        { "two roots", "<A/><B/>", false },
        { "text after the root", "<A/>x", false },
        { "unclosed", "<A><B></B>", false },
        { "closed by another name", "<A></B>", false },
        { "closed by another case", "<A></a>", false },
        { "misnested", "<A><B></A></B>", false },
        { "an attribute twice", "<A b=\"1\" b=\"2\"/>", false },
        { "attributes without space", "<A b=\"1\"c=\"2\"/>", false },
        { "an unquoted value", "<A b=1/>", false },
        { "an unclosed value", "<A b=\"1/>", false },
        { "'<' in a value", "<A b=\"<\"/>", false },
        { "an unknown entity", "<A>&nbsp;</A>", false },
        { "a bare ampersand", "<A>a & b</A>", false },
        { "a reference to zero", "<A>&#0;</A>", false },
        { "a reference to a surrogate", "<A>&#xD800;</A>", false },
        { "a reference past U+10FFFF", "<A>&#x110000;</A>", false },
        { "a reference without digits", "<A>&#x;</A>", false },
        { "a reference without ';'", "<A>&#65</A>", false },
        { "a reference running into the end", "<A>&#x", false },
        { "a reference of too many digits", "<A>&#x0000041;</A>", false },
        { "an upper-case X", "<A>&#X41;</A>", false },
        { "a document type", "<!DOCTYPE A><A/>", false },
        { "CDATA", "<A><![CDATA[x]]></A>", false },
        { "a processing instruction", "<A><?x?></A>", false },
        { "a declaration after a comment", "<!--c--><?xml version=\"1.0\"?><A/>", false },
        { "an unclosed comment", "<A><!-- </A>", false },
        { "a raw control character", "<A>\x01</A>", false },
        { "a zero byte", std::string ("<A>\0</A>", 8), false },
        { "a stray continuation byte", "<A>\x80</A>", false },
        { "an overlong form", "<A>\xc1\x88</A>", false },
        { "a surrogate", "<A>\xed\xa0\x80</A>", false },
        { "a code point past U+10FFFF", "<A>\xf4\x90\x80\x80</A>", false },
        { "a character cut at the end", "<A/>\xe2\x82", false },
        { "65 levels", nested (65), false },
        { "257 attributes", withAttributes (257), false },
        { "a name starting with a digit", "<1A/>", false },
    };

    // Looks only at whether a tree came back, as the next test checks what is in it. EXPECT keeps
    // going after a failure, so one run names every case that went wrong.
    for (const auto& c : cases)
        EXPECT_EQ (parse (c.text) != nullptr, c.taken) << c.what;
}

TEST (StrictXml, BuildsTheTreeTheTextHolds)
{
    // Mixes what the builder must keep apart: both kinds of quote, references in a value, text
    // broken by a comment, and white space with and without other text around it.
    const auto root = parse ("<?xml version=\"1.0\"?>\n<A b=\"&lt;x&amp;y&gt; &#241;\" c='\"'>\n  <B n=\"1\"/>\n  one<!-- between -->two\n"
                             "  <C><D/></C>  \n  <B n=\"2\"/>\n</A>");
    // Stops here on a refusal, since the lines below go through the pointer.
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "A");
    // References are decoded once: &lt;x&amp;y&gt; becomes <x&y>, and &#241; becomes U+00F1, which
    // is the two bytes c3 b1 in UTF-8.
    EXPECT_EQ (root->getStringAttribute ("b"), juce::String::fromUTF8 ("<x&y> \xc3\xb1"));
    // Inside single quotes a double quote is an ordinary character.
    EXPECT_EQ (root->getStringAttribute ("c"), "\"");

    // In order; the text on both sides of the comment is one text, and white space alone is none.
    ASSERT_EQ (root->getNumChildElements(), 4);
    // Child 0 is the first B and not the line break before it, because white space alone makes no
    // child.
    EXPECT_EQ (root->getChildElement (0)->getStringAttribute ("n"), "1");
    // The text is not trimmed: "\n  one" before the comment joins "two\n  " after it, including
    // the indentation that leads up to C.
    EXPECT_EQ (root->getChildElement (1)->getText(), "\n  onetwo\n  ");
    EXPECT_EQ (root->getChildElement (2)->getTagName(), "C");
    // C must really have its one child before the next line goes through the pointer to it.
    ASSERT_EQ (root->getChildElement (2)->getNumChildElements(), 1);
    EXPECT_EQ (root->getChildElement (2)->getChildElement (0)->getTagName(), "D");
    EXPECT_EQ (root->getChildElement (3)->getStringAttribute ("n"), "2");
}

TEST (StrictXml, ReadsBackWhatTheWritersWrite)
{
    // Holds what a writer has to escape (quotes, angle brackets, an ampersand, tab, line feed,
    // carriage return, a control character) and characters of two and four UTF-8 bytes. It is used
    // both as an attribute and as text, which writers may escape differently.
    const auto awkward = juce::String::fromUTF8 ("A\xc3\xb1o \"nuevo\" <1> & 'm\xc3\xa1s'\t\n\r\x01 \xf0\x9f\x98\x80");
    juce::XmlElement root ("Tema");
    root.setAttribute ("nombre", awkward);
    // The root owns the elements it creates, so these pointers are only borrowed and stay valid as
    // long as the root does.
    auto* child = root.createNewChildElement ("hijo");
    child->addTextElement (awkward);
    child->createNewChildElement ("nieto")->setAttribute ("v", "1");
    root.addTextElement (" texto ");

    // After text, an element with long attributes and one inside: the framework's one-line format
    // crashes on it.
    auto* last = root.createNewChildElement ("largo");
    for (const auto* name : { "a", "b", "c" })
        last->setAttribute (name, juce::String::repeatedString ("x", 40));
    last->createNewChildElement ("dentro");

    // The framework's format with and without its header, then this project's one-line writer. The
    // one-line text has to stay at index 2, where the check after the loop looks for it.
    const std::string texts[] = { root.toString().toStdString(), root.toString (juce::XmlElement::TextFormat().withoutHeader()).toStdString(),
                                  writeXmlOnOneLine (root).toStdString() };

    for (const auto& text : texts)
    {
        const auto again = parse (text);
        ASSERT_NE (again, nullptr) << text;
        // The false makes the order of attributes count as well, so a reader that reordered them
        // would fail here.
        EXPECT_TRUE (again->isEquivalentTo (&root, false)) << text;
    }

    // The awkward string has a tab, a line feed and a carriage return in it, so finding none in
    // the output shows that they were written as references, not only that no line was broken
    // between elements.
    EXPECT_EQ (texts[2].find_first_of ("\r\n\t"), std::string::npos); // one line

    // The fuzz target's case of the framework's crash.
    const auto found = test::fuzzedLongAttributesAfterText();
    const auto tree = parseStrictXml (static_cast<const char*> (found.getData()), found.getSize());
    // The found text must itself be taken by the strict reader, or there would be no tree to write
    // again.
    ASSERT_NE (tree, nullptr);
    const auto oneLine = writeXmlOnOneLine (*tree).toStdString();
    const auto again = parse (oneLine);
    ASSERT_NE (again, nullptr);
    // Compares against the tree read from the found text, so writing and reading it once more must
    // lose nothing.
    EXPECT_TRUE (again->isEquivalentTo (tree.get(), false));
}
