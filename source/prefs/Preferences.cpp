#include "Preferences.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace velmora
{

namespace
{
    constexpr const char* partialSuffix = ".partial";

    /** The store as the framework's XML properties format writes it: a "VALUE" element per key, with
        the value in "val", or as a child element when the value is itself XML. */
    juce::MemoryBlock settingsDocument (juce::PropertiesFile& store)
    {
        juce::XmlElement root ("PROPERTIES");
        const auto& values = store.getAllProperties();

        for (int i = 0; i < values.size(); ++i)
        {
            auto* element = root.createNewChildElement ("VALUE");
            element->setAttribute ("name", values.getAllKeys()[i]);

            if (auto xml = juce::parseXML (values.getAllValues()[i]))
                element->addChildElement (xml.release());
            else
                element->setAttribute ("val", values.getAllValues()[i]);
        }

        juce::MemoryOutputStream out;
        root.writeTo (out, juce::XmlElement::TextFormat());
        return out.getMemoryBlock();
    }
}

namespace
{
    /** Whether a hexadecimal character reference ("&#x" and up to eight digits) runs into the end
        of the text: the framework's XML reader then steps over the terminating zero and reads on
        past the end of its buffer. */
    bool endsInsideHexReference (const char* text, const char* end)
    {
        const char pattern[] = { '&', '#' };

        for (auto* at = std::search (text, end, std::begin (pattern), std::end (pattern)); at != end;
             at = std::search (at + 1, end, std::begin (pattern), std::end (pattern)))
        {
            const auto* digit = at + 2;

            if (digit == end || (*digit != 'x' && *digit != 'X'))
                continue;

            ++digit;
            int count = 0;

            while (digit != end && count <= 8 && std::isxdigit (static_cast<unsigned char> (*digit)) != 0)
                ++digit, ++count;

            if (digit == end && count <= 8)
                return true;
        }

        return false;
    }

    /** Whether the bytes are UTF-8 as the standard defines it: no stray continuation byte, no
        character spelt with more bytes than it needs, no surrogate, nothing past U+10FFFF. The
        framework's own check lets the longer spellings through, which its reader then decodes to
        other characters than its writer spells them with. */
    bool isStrictUtf8 (const unsigned char* text, const unsigned char* end)
    {
        while (text != end)
        {
            const unsigned char lead = *text++;

            if (lead < 0x80)
                continue;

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
}

bool isParsableXmlText (const char* text, int size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);

    if (size < 0 || ! isStrictUtf8 (bytes, bytes + size))
        return false;

    const auto* end = text + size;
    end = std::find (text, end, '\0');

    // The root element starts at the first '<' that opens neither a declaration nor a comment; no
    // processing instruction may come after it.
    const char* root = text;
    while ((root = std::find (root, end, '<')) != end && root + 1 != end && (root[1] == '?' || root[1] == '!'))
        ++root;

    const char pattern[] = { '<', '?' };
    return std::search (root, end, std::begin (pattern), std::end (pattern)) == end && ! endsInsideHexReference (text, end);
}

std::optional<juce::String> readXmlText (const juce::File& file, juce::int64 maximumBytes)
{
    juce::MemoryBlock bytes;

    if (! file.existsAsFile() || file.getSize() > maximumBytes || ! file.loadFileAsData (bytes))
        return std::nullopt;

    const auto* text = static_cast<const char*> (bytes.getData());
    const auto size = static_cast<int> (bytes.getSize());

    if (! isParsableXmlText (text, size))
        return std::nullopt;

    const auto* end = text + size;
    const char byteOrderMark[] = { '\xef', '\xbb', '\xbf' };
    const auto* first = size >= 3 && std::equal (std::begin (byteOrderMark), std::end (byteOrderMark), text) ? text + 3 : text;
    first = std::find_if (first, end, [] (char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; });

    if (first == end || *first != '<')
        return std::nullopt;

    return juce::String::createStringFromData (text, size);
}

bool isPartialSave (const juce::File& file) { return file.getFileName().startsWithChar ('.') && file.getFileName().endsWith (partialSuffix); }

bool replaceFileContents (const juce::File& target, const juce::MemoryBlock& contents)
{
    const auto folder = target.getParentDirectory();

    if (folder.createDirectory().failed())
        return false;

    // Hidden, with a name of its own, and without the target's extension: a folder scan for the
    // target's kind of file never meets it, and two processes saving at once never share one.
    juce::Random random;
    const auto partial = folder.getChildFile ("." + target.getFileName() + "." + juce::String::toHexString (random.nextInt64()) + partialSuffix);
    const juce::TemporaryFile temporary (target, partial); // removes the partial file whatever happens

    {
        juce::FileOutputStream out (partial);

        if (! out.openedOk())
            return false;

        out.write (contents.getData(), contents.getSize());
        out.flush(); // writes what is buffered and syncs the file to the disk

        if (out.getStatus().failed())
            return false;
    }

    // A write cut short by a full disk or a size limit is no error to the stream: the size tells.
    if (partial.getSize() != static_cast<juce::int64> (contents.getSize()))
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

juce::PropertiesFile::Options Preferences::options()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "Velmora";
    o.filenameSuffix = ".settings";
    o.folderName = "Torresonante";
    o.osxLibrarySubFolder = "Application Support";
    o.commonToAllUsers = false;
    o.ignoreCaseOfKeyNames = false;
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    o.millisecondsBeforeSaving = -1; // saves only when asked, or when closed with changes
    o.processLock = nullptr;
    return o;
}

juce::File Preferences::file()
{
#if JUCE_LINUX || JUCE_BSD
    // The framework would use ~/Torresonante; settings belong in the user's settings folder.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Torresonante").getChildFile ("Velmora.settings");
#else
    return options().getDefaultFile();
#endif
}

namespace
{
    /** Whether the framework can write this element on one line, as its store does with a value
        that holds XML. An element that follows text is written as if indented, and for its own
        child elements the one-line format's missing line break is then read as a C string: a
        null pointer. */
    bool writesOnOneLine (const juce::XmlElement& element)
    {
        bool afterText = false;

        for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        {
            if (child->isTextElement())
            {
                afterText = true;
                continue;
            }

            if (afterText && child->getNumChildElements() > 0)
                return false;

            if (! writesOnOneLine (*child))
                return false;

            afterText = false;
        }

        return true;
    }

    /** Whether the framework's store can load this settings text. */
    bool isLoadableSettingsText (const juce::String& text)
    {
        const auto document = juce::XmlDocument::parse (text);

        if (document == nullptr)
            return true; // the store reads it as no settings, which is harmless

        // A value is an attribute or one element. Text in its place is no value of the store's own:
        // the store would read it as an empty one, and its next save would write something else.
        for (auto* value : document->getChildWithTagNameIterator ("VALUE"))
            if (auto* data = value->getFirstChildElement(); data != nullptr && (data->isTextElement() || ! writesOnOneLine (*data)))
                return false;

        return true;
    }
}

std::unique_ptr<juce::PropertiesFile> openPreferences()
{
    // A damaged file reads as an empty store (a store bound to no file), and the next write
    // replaces it; the framework's reader would run past its end, never return, or crash.
    constexpr juce::int64 largestSettingsFile = 1 << 20;
    const auto file = Preferences::file();
    bool readable = ! file.exists();

    if (! readable)
        if (const auto text = readXmlText (file, largestSettingsFile))
            readable = isLoadableSettingsText (*text);

    return std::make_unique<juce::PropertiesFile> (readable ? file : juce::File(), Preferences::options());
}

bool writePreference (const juce::String& key, const juce::var& value)
{
    juce::InterProcessLock lock (Preferences::lockName);
    const bool locked = lock.enter (2000);

    bool saved = false;
    {
        auto store = openPreferences();
        store->setValue (key, value);

        if (store->needsToBeSaved())
        {
            // Written here rather than by the store's own save, which takes a write that stopped
            // short for a whole one and would put a cut-off file in place of the settings.
            saved = replaceFileContents (Preferences::file(), settingsDocument (*store));
            store->setNeedsToBeSaved (false);
        }
        else
        {
            saved = true;
        }
    }

    if (locked)
        lock.exit();

    return saved;
}

} // namespace velmora
