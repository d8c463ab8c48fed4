#include "Preferences.h"
#include "StrictXml.h"

#include <optional>
#include <utility>

namespace velmora
{

namespace
{
    constexpr const char* partialSuffix = ".partial";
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
    /** The key and value a "VALUE" element holds, or nothing when it holds something else. */
    std::optional<std::pair<juce::String, juce::String>> keyAndValue (const juce::XmlElement& entry)
    {
        const auto key = entry.getStringAttribute ("name");
        auto* data = entry.getFirstChildElement();

        if (data == nullptr)
            return std::pair { key, entry.getStringAttribute ("val") };

        // A value is an attribute or one element. Text in its place is no value of the store's own:
        // it would read as one value and be written back as another.
        if (data->isTextElement() || data->getNextElement() != nullptr)
            return std::nullopt;

        return std::pair { key, writeXmlOnOneLine (*data) };
    }

    /** The settings in the framework's XML properties format: a "VALUE" element per key, with the
        value in "val", or as a child element when the value is itself XML. */
    juce::MemoryBlock settingsDocument (juce::PropertySet& settings)
    {
        juce::XmlElement root ("PROPERTIES");
        const auto& values = settings.getAllProperties();

        for (int i = 0; i < values.size(); ++i)
        {
            auto* element = root.createNewChildElement ("VALUE");
            element->setAttribute ("name", values.getAllKeys()[i]);
            const auto& value = values.getAllValues()[i];

            // XML as a child only when that reads back as the same text (a declaration, a comment or
            // other spacing would not), as a plain value otherwise.
            auto xml = parseStrictXml (value);

            if (xml != nullptr && writeXmlOnOneLine (*xml) == value)
                element->addChildElement (xml.release());
            else
                element->setAttribute ("val", value);
        }

        juce::MemoryOutputStream out;
        root.writeTo (out, juce::XmlElement::TextFormat());
        return out.getMemoryBlock();
    }
}

SettingsStore::SettingsStore() : juce::PropertiesFile (juce::File(), Preferences::options())
{
    // Bound to no file, the framework's store reads nothing; the values are read here.
    constexpr juce::int64 largestSettingsFile = 1 << 20;
    const auto document = readStrictXmlFile (Preferences::file(), largestSettingsFile);

    if (document == nullptr || ! document->getTagName().equalsIgnoreCase ("PROPERTIES"))
        return;

    juce::StringPairArray values (false);

    for (auto* entry : document->getChildWithTagNameIterator ("VALUE"))
    {
        const auto read = keyAndValue (*entry);

        if (! read)
            return; // damaged: none of it

        if (read->first.isNotEmpty())
            values.set (read->first, read->second);
    }

    getAllProperties() = values;
}

SettingsStore::~SettingsStore()
{
    saveIfChanged();
    setNeedsToBeSaved (false); // the framework's own save has no file to write
}

bool SettingsStore::saveIfChanged()
{
    if (! needsToBeSaved())
        return true;

    // Written here rather than by the framework's save, which takes a write that stopped short for
    // a whole one and would put a cut-off file in place of the settings.
    if (! replaceFileContents (Preferences::file(), settingsDocument (*this)))
        return false;

    setNeedsToBeSaved (false);
    return true;
}

std::unique_ptr<SettingsStore> openPreferences() { return std::make_unique<SettingsStore>(); }

bool writePreference (const juce::String& key, const juce::var& value)
{
    juce::InterProcessLock lock (Preferences::lockName);
    const bool locked = lock.enter (2000);
    bool saved = false;

    {
        auto store = openPreferences();
        store->setValue (key, value);
        saved = store->saveIfChanged();
    }

    if (locked)
        lock.exit();

    return saved;
}

} // namespace velmora
