// The per-user settings file: defaults, keeping other keys, damage, failed saves, saves cut short
// and two writers.

#include "prefs/Preferences.h"
#include "support/ChildProcessModes.h"
#include "support/FuzzFindings.h"
#include "support/UserFixture.h"
#include "prefs/TipsChoice.h"

#include <cstring>

using namespace velmora;
using namespace velmora::test;

namespace
{
using PreferencesStore = FreshUser;

std::unique_ptr<juce::XmlElement> settingsXml() { return juce::parseXML (Preferences::file()); }

juce::String storedValue (const juce::String& key)
{
    if (auto xml = settingsXml())
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == key)
                return value->getStringAttribute ("val");

    return "<missing>";
}
}

TEST_F (PreferencesStore, LivesInTheUsersSettingsFolder)
{
    EXPECT_EQ (Preferences::file(), TemporaryUser::home().getChildFile (".config/Torresonante/Velmora.settings"));
}

TEST_F (PreferencesStore, AFreshUserGetsTheDefaults)
{
    const ScopedEnvironment locale ({ { "LC_ALL", nullptr }, { "LC_MESSAGES", nullptr }, { "LANG", "es_ES.UTF-8" } });
    auto store = openPreferences();

    EXPECT_EQ (store->getAllProperties().size(), 0);
    EXPECT_FALSE (Preferences::file().exists());
    forgetTips();
    EXPECT_TRUE (tipsOn()); // tooltips start on
    forgetTips();
    EXPECT_FALSE (isEnglish()); // Spanish system, no stored choice
    EXPECT_EQ (liveColour (Slot::fondo), juce::Colour (0xFF080B10)); // Black glass
    EXPECT_EQ (themeChoice().base, BaseTheme::blackGlass);
    EXPECT_TRUE (themeSelection().isEmpty());
}

TEST_F (PreferencesStore, AWriteKeepsEveryOtherKey)
{
    Preferences::file().getParentDirectory().createDirectory();
    Preferences::file().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                         "  <VALUE name=\"otherFeature\" val=\"keep me\"/>\n  <VALUE name=\"temaPropio\" val=\"familia:jade\"/>\n"
                                         // A value that is XML, one that only looks like it, and one spelt with references.
                                         "  <VALUE name=\"xmlFeature\">\n    <DATOS a=\"1\"><B>texto</B><C/></DATOS>\n  </VALUE>\n"
                                         "  <VALUE name=\"looksLikeXml\" val=\" &lt;!-- c --&gt;&lt;a&gt;&lt;/a&gt;\"/>\n"
                                         "  <VALUE name=\"spelt\" val=\"A&#241;o &amp; &#x1F600;\"/>\n</PROPERTIES>\n");

    EXPECT_TRUE (writePreference ("lang", true));

    auto store = openPreferences();
    EXPECT_EQ (store->getValue ("xmlFeature"), "<DATOS a=\"1\"><B>texto</B><C/></DATOS>");
    EXPECT_EQ (store->getValue ("looksLikeXml"), " <!-- c --><a></a>");
    EXPECT_EQ (store->getValue ("spelt"), juce::String::fromUTF8 ("A\xc3\xb1o & \xf0\x9f\x98\x80"));
    EXPECT_EQ (store->getAllProperties().size(), 6);
    store.reset();

    const auto xml = settingsXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    EXPECT_EQ (storedValue ("lang"), "1");
    EXPECT_EQ (storedValue ("otherFeature"), "keep me");
    EXPECT_EQ (storedValue ("temaPropio"), "familia:jade");

    writePreference ("lang", false);
    EXPECT_EQ (storedValue ("lang"), "0");
}

TEST_F (PreferencesStore, AStoreSavesItsChangesWhenDestroyedAndNothingWhenUnchanged)
{
    openPreferences(); // read, unchanged: no file is written
    EXPECT_FALSE (Preferences::file().exists());

    {
        auto store = openPreferences();
        store->setValue ("temaPropio", "familia:jade");
        store->setValue ("theme", 1);
    }

    EXPECT_EQ (storedValue ("temaPropio"), "familia:jade");
    EXPECT_EQ (storedValue ("theme"), "1");

    // Setting a value to what it already is changes nothing: the file is not rewritten.
    const auto written = Preferences::file().getLastModificationTime();
    ASSERT_TRUE (Preferences::file().setLastModificationTime (written - juce::RelativeTime::hours (1)));
    openPreferences()->setValue ("theme", 1);
    EXPECT_EQ (Preferences::file().getLastModificationTime(), written - juce::RelativeTime::hours (1));
}

TEST_F (PreferencesStore, ValuesThatAreXmlAreKeptWhateverTheirShape)
{
    // Text before an element with elements inside (the settings fuzz target's file, made smaller),
    // text before an element with long attributes (the theme fuzz target's shape), and the settings
    // fuzz target's file of that shape: the framework's one-line writer crashed on all three.
    const std::string longAttributes = "<D>t<E a=\"" + std::string (70, 'x') + "\" b=\"1\" c=\"2\"/>u</D>";
    const auto longFile = "<PROPERTIES><VALUE name=\"tips\" val=\"0\"/><VALUE name=\"largo\">" + longAttributes + "</VALUE></PROPERTIES>";
    struct Case
    {
        juce::MemoryBlock file;
        juce::String key, value;
    };
    const Case cases[] = {
        { fuzzedNestedSettingsFile(), "otraFuncion", "<DATOS a=\"1\">texto<B><C/></B></DATOS>" },
        { juce::MemoryBlock (longFile.data(), longFile.size()), "largo", longAttributes },
        { fuzzedLongNameAfterTextSettingsFile(), "temaPropio", "" },
    };
    Preferences::file().getParentDirectory().createDirectory();

    for (const auto& c : cases)
    {
        ASSERT_TRUE (Preferences::file().replaceWithData (c.file.getData(), c.file.getSize()));
        const auto before = openPreferences()->getAllProperties();
        EXPECT_EQ (before.getValue (c.key, "<missing>"), c.value);
        EXPECT_EQ (before.size(), 2); // read, not refused
        EXPECT_TRUE (writePreference ("theme", 1));

        const auto after = openPreferences();

        for (const auto& key : before.getAllKeys())
            EXPECT_EQ (after->getValue (key), before[key]) << key;
    }
}

TEST_F (PreferencesStore, ADamagedFileReadsAsDefaultsAndIsReplacedByTheNextWrite)
{
    Preferences::file().getParentDirectory().createDirectory();
    Preferences::file().replaceWithText ("<PROPERTIES><VALUE name=\"tips\" val=\"0\"");

    forgetTips();
    EXPECT_TRUE (tipsOn()); // the damaged "off" is not read
    forgetTips();
    EXPECT_TRUE (writePreference ("theme", 1));
    EXPECT_EQ (storedValue ("theme"), "1");
}

TEST_F (PreferencesStore, AFailedSaveIsQuietAndTheChoiceHoldsUntilTheModuleIsLoadedAgain)
{
    // The tests run as root, for whom a read-only folder is still writable: a file standing where
    // the settings folder should be makes every save fail instead.
    const ScopedEnvironment locale ({ { "LC_ALL", "en_GB.UTF-8" } });
    Preferences::file().getParentDirectory().getParentDirectory().createDirectory();
    Preferences::file().getParentDirectory().replaceWithText ("not a folder");

    EXPECT_FALSE (writePreference ("tips", false));
    EXPECT_TRUE (isEnglish());
    setEnglish (false);
    EXPECT_FALSE (isEnglish());

    forgetLanguage(); // as when the host loads the module again
    EXPECT_TRUE (isEnglish());
}

TEST_F (PreferencesStore, TwoProcessesWritingAtOnceBothLand)
{
    runChildrenTogether ({ "write:first:150", "write:second:150" });
    EXPECT_EQ (storedValue ("first"), "150");
    EXPECT_EQ (storedValue ("second"), "150");
}

TEST_F (PreferencesStore, ASaveCutShortOrKilledHalfWayLeavesThePreviousFileByteForByte)
{
    ASSERT_TRUE (writePreference ("nota", "vieja"));
    ASSERT_TRUE (writePreference ("lang", 1));
    juce::MemoryBlock before;
    ASSERT_TRUE (Preferences::file().loadFileAsData (before));

    // Each save writes about 1.8 kB. Files stop growing at 100 bytes, or the process is killed at
    // its first byte; the last has room.
    struct Case
    {
        const char* mode;
        const char* output;
        bool replaced;
        int partialFiles; // left beside the settings file, hidden
    };
    const Case cases[] = {
        { "save:settings:100:fail", "writing|failed", false, 0 },
        { "save:settings:0:die", "writing|", false, 1 },
        { "save:settings:100000:fail", "writing|saved", true, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        EXPECT_EQ (runChild (c.mode), c.output);

        if (c.replaced)
        {
            EXPECT_EQ (storedValue ("nota"), juce::String::repeatedString ("nueva ", 300));
            EXPECT_EQ (storedValue ("lang"), "1");
        }
        else
        {
            juce::MemoryBlock after;
            ASSERT_TRUE (Preferences::file().loadFileAsData (after));
            EXPECT_EQ (after, before);
        }

        int partials = 0;
        for (const auto& file : Preferences::file().getParentDirectory().findChildFiles (juce::File::findFiles, false))
        {
            EXPECT_TRUE (file == Preferences::file() || isPartialSave (file)) << file.getFileName();
            partials += isPartialSave (file) ? 1 : 0;
        }

        EXPECT_EQ (partials, c.partialFiles);
    }
}

TEST_F (PreferencesStore, TextTheFrameworksReaderCannotTakeReadsAsDefaultsAndTheNextWriteReplacesIt)
{
    // The reader runs past the end of text that is not valid UTF-8 and never returns from a
    // processing instruction inside an element. The first file, found by the settings fuzz target,
    // has both; the second has a byte that starts no character; the third, an instruction. The
    // fourth and fifth, also the fuzz target's, are in the framework's binary form and spell a
    // character with more bytes than UTF-8 allows; the sixth holds text for a value (made smaller by
    // hand); the seventh, the fuzz target's too,
    // has tags inside values and misnested ends, from which the store read keys its next write did
    // not keep. Then the long spelling and a surrogate by hand.
    const char notUtf8[] = "<PROPERTIES><VALUE name=\"tips\" val=\"0\"/><VALUE name=\"x\" val=\"\x80\"/></PROPERTIES>";
    const char overlong[] = "<PROPERTIES><VALUE name=\"tips\" val=\"0\"/><VALUE name=\"x\" val=\"\xc1\x88\"/></PROPERTIES>";
    const char surrogate[] = "<PROPERTIES><VALUE name=\"tips\" val=\"0\"/><VALUE name=\"x\" val=\"\xed\xa0\x80\"/></PROPERTIES>";
    const char instruction[] = "<PROPERTIES><VALUE name=\"tips\" val=\"0\"/><?x?>t</PROPERTIES>";
    // The framework's binary forms are no settings file of ours: the plain one ("PROP", a count,
    // then each key and value as a zero-ended string) says "tips" is off, the packed one is junk.
    const char binary[] = "PROP\x01\x00\x00\x00tips\x00"
                          "0";
    const char packed[] = "CPRP\x10\x00\x00\x00\x1f\x8b\x08\x00junk";
    const juce::MemoryBlock files[] = { fuzzedSettingsFile(),
                                        bytesOf (notUtf8),
                                        bytesOf (instruction),
                                        fuzzedBinarySettingsFile(),
                                        fuzzedOverlongSettingsFile(),
                                        fuzzedTextValueSettingsFile(),
                                        fuzzedMisnestedSettingsFile(),
                                        bytesOf (overlong),
                                        bytesOf (surrogate),
                                        juce::MemoryBlock (binary, sizeof (binary)),
                                        bytesOf (packed) };
    Preferences::file().getParentDirectory().createDirectory();

    for (const auto& bytes : files)
    {
        ASSERT_TRUE (Preferences::file().replaceWithData (bytes.getData(), bytes.getSize()));
        forgetTips();
        EXPECT_TRUE (tipsOn()); // the damaged "off" is not read
        forgetTips();
        EXPECT_TRUE (writePreference ("theme", 1));
        EXPECT_EQ (storedValue ("theme"), "1");
        EXPECT_TRUE (Preferences::file().loadFileAsString().trimStart().startsWith ("<?xml"));
    }
}
