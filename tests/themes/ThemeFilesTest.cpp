// Theme files: the colour grammar, tolerant reading, strict colours, order, selections that must
// never reach outside the themes folder, and what the folder may hold besides themes.

#include "prefs/Preferences.h"
#include "support/ChildProcessModes.h"
#include "support/FuzzFindings.h"
#include "support/UserFixture.h"
#include "themes/FamilyThemes.h"
#include "themes/ThemeFiles.h"
#include "themes/CurrentTheme.h"

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;

namespace
{
using ThemeFileTest = FreshUser;

const char* const goodColours = "fondo=\"#0b1311\" panel=\"#131d1a\" placa=\"#1c2a26\" acento=\"#2fc08a\" destacado=\"#eef5f1\" "
                                "texto=\"#c3d0ca\" rotulos=\"#7d8a85\" secundario=\"#86928d\"";

/** A valid theme file's text, named by its file. */
juce::String goodTheme() { return "<TSTEMA " + juce::String (goodColours) + "/>"; }

juce::File writeText (const juce::String& name, const juce::String& text)
{
    // "./" first: the framework reads a path that begins with "~" as one from a home folder.
    const auto file = themesFolder().getChildFile ("./" + name);
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text);
    return file;
}
}

TEST_F (ThemeFileTest, ColourValues)
{
    struct Case
    {
        const char* text;
        std::optional<juce::uint32> colour;
    };
    const Case cases[] = {
        { "#2FC08A", 0xFF2FC08A }, { "2fc08a", 0xFF2FC08A },      { "  #2fc08a \t", 0xFF2FC08A }, { "#000000", 0xFF000000 },
        { "#2fc", std::nullopt },  { "#802fc08a", std::nullopt }, { "##2fc08a", std::nullopt },   { "#2fc08g", std::nullopt },
        { "", std::nullopt },      { "#", std::nullopt },         { "# 2fc08a", std::nullopt },   { "0x2fc08a", std::nullopt },
    };

    for (const auto& c : cases)
    {
        const auto colour = parseThemeColour (c.text);
        ASSERT_EQ (colour.has_value(), c.colour.has_value()) << "\"" << c.text << "\"";

        if (colour)
        {
            EXPECT_EQ (colour->getARGB(), *c.colour) << c.text;
        }
    }

    // One bad colour spoils the whole file.
    const auto bad = writeText ("Malo.tstema", "<TSTEMA " + juce::String (goodColours).replace ("#7d8a85", "#7d8a8") + "/>");
    EXPECT_FALSE (readThemeFile (bad).has_value());
    const auto missing = writeText ("Falta.tstema", "<TSTEMA " + juce::String (goodColours).replace ("rotulos=", "Rotulos=") + "/>");
    EXPECT_FALSE (readThemeFile (missing).has_value());
}

TEST_F (ThemeFileTest, ReadingIsTolerantOfEverythingButTheColours)
{
    struct Case
    {
        const char* name;
        juce::String text;
        bool valid;
        const char* themeName;
    };
    const Case cases[] = {
        { "upper.tstema", "<TSTEMA nombre=\"Verde\" " + juce::String (goodColours) + "/>", true, "Verde" },
        { "lower.tstema", "<tstema nombre=\"Verde\" " + juce::String (goodColours) + "/>", true, "Verde" },
        { "other.tstema", "<THEME nombre=\"Verde\" " + juce::String (goodColours) + "/>", false, "" },
        { "Sin nombre.tstema", "<TSTEMA " + juce::String (goodColours) + "/>", true, "Sin nombre" },
        { "long.tstema", "<TSTEMA nombre=\"" + juce::String::repeatedString ("x", 70) + "\" " + goodColours + "/>", true, nullptr },
        { "extra.tstema", "<TSTEMA version=\"7\" autor=\"yo\" nombre=\"Extra\" " + juce::String (goodColours) + "><hijo/></TSTEMA>", true, "Extra" },
        { "notxml.tstema", "fondo=#0b1311", false, "" },
        { "empty.tstema", "", false, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto theme = readThemeFile (writeText (c.name, c.text));
        ASSERT_EQ (theme.has_value(), c.valid);

        if (! theme)
            continue;

        EXPECT_EQ (theme->name, c.themeName != nullptr ? juce::String (c.themeName) : juce::String::repeatedString ("x", 60));
        EXPECT_EQ (theme->colours, familyTheme (0, true).colours);
    }

    EXPECT_FALSE (readThemeFile (themesFolder().getChildFile ("nothing.tstema")).has_value());
    EXPECT_FALSE (readThemeFile (themesFolder()).has_value());
}

TEST_F (ThemeFileTest, FilesOfUpToSixtyFourKilobytesAreRead)
{
    const juce::String head = "<TSTEMA nombre=\"Grande\" " + juce::String (goodColours) + "/>";

    for (juce::int64 size : { juce::int64 { 65536 }, juce::int64 { 65537 } })
    {
        // Padding after the element: white space is allowed at the end of an XML document.
        const auto text = head + juce::String::repeatedString (" ", static_cast<int> (size) - head.length());
        const auto file = writeText ("grande.tstema", text);
        ASSERT_EQ (file.getSize(), size);
        EXPECT_EQ (readThemeFile (file).has_value(), size == 65536) << size;
    }
}

TEST_F (ThemeFileTest, WritingAndReadingBackGiveTheSameTheme)
{
    auto theme = familyTheme (1, true);
    theme.name = juce::String (juce::CharPointer_UTF8 ("Ma\xc3\xb1"
                                                       "ana & <noche>"));
    const auto file = themesFolder().getChildFile ("Manana.tstema");

    ASSERT_TRUE (writeThemeFile (theme, file));
    EXPECT_EQ (readThemeFile (file), theme);

    // The framework's layout: declaration, CR LF line ends, attributes in role order.
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_LT (text.indexOf ("version=\"1\""), text.indexOf ("nombre="));
    EXPECT_LT (text.indexOf ("nombre="), text.indexOf ("fondo=\"#1f2827\""));
    EXPECT_LT (text.indexOf ("rotulos="), text.indexOf ("secundario=\"#8fc3c0\""));

    // An existing file is replaced.
    theme.name = "Otra";
    ASSERT_TRUE (writeThemeFile (theme, file));
    EXPECT_EQ (readThemeFile (file)->name, "Otra");
    EXPECT_EQ (themesFolder().findChildFiles (juce::File::findFiles, false).size(), 1);
}

TEST_F (ThemeFileTest, ListedInNaturalOrderIgnoringCase)
{
    for (const char* name : { "Tema 10.tstema", "Tema 2.tstema", "Beta.tstema", "alfa.tstema", "notes.txt" })
        writeText (name, "<TSTEMA " + juce::String (goodColours) + "/>");

    themesFolder().getChildFile ("Carpeta.tstema").createDirectory();

    juce::StringArray names;
    for (const auto& file : listThemeFiles())
        names.add (file.getFileName());

    EXPECT_EQ (names, juce::StringArray ({ "alfa.tstema", "Beta.tstema", "Tema 2.tstema", "Tema 10.tstema" }));

    themesFolder().deleteRecursively();
    EXPECT_TRUE (listThemeFiles().isEmpty());
}

TEST_F (ThemeFileTest, CleaningNames)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        { "  Mi tema  ", "Mi tema" }, { "a/b\\c:d*e?f\"g<h>i|j#k@l,m;n^o", "abcdefghijklmno" }, { "fin...  . ", "fin" }, { "..", "" }, { "  ", "" }
    };

    for (const auto& c : cases)
        EXPECT_EQ (cleanThemeName (c.in), c.out) << c.in;

    EXPECT_EQ (cleanThemeName (juce::String::repeatedString ("n", 70)).length(), 60);
}

TEST_F (ThemeFileTest, SelectionsNeverReachOutsideTheThemesFolder)
{
    // Valid themes placed where a crafted selection would lead.
    const auto good = goodTheme();
    themesFolder().getParentDirectory().getChildFile ("fuera.tstema").replaceWithText (good);
    writeText ("dentro.tstema", good);
    writeText ("sub/anidado.tstema", good);

    const char* rejected[] = {
        "../fuera.tstema", "..\\fuera.tstema", "sub/anidado.tstema", "/etc/passwd", "dentro.tstema ", " dentro.tstema", "dentro.tstema.", "..", ".",
        "C:fuera.tstema",  "~/fuera.tstema",   "dentro.tstema/"
    };

    for (const char* selection : rejected)
        EXPECT_FALSE (loadThemeBySelection (selection, true).has_value()) << selection;

    EXPECT_TRUE (loadThemeBySelection ("dentro.tstema", true).has_value());
    EXPECT_FALSE (loadThemeBySelection ("", true).has_value());
    EXPECT_EQ (loadThemeBySelection ("familia:ambar", false)->name, "Ambar");
}

// Whatever its name, a theme file the menu offers and the user picks is in force again when the
// host starts next; one whose name a selection could not name again is not offered.
TEST_F (ThemeFileTest, AThemeTheMenuOffersComesBackAfterARestartWhateverItsName)
{
    const auto good = goodTheme();
    const juce::String kept[] = { "a#b",
                                  "c,d",
                                  "e@f",
                                  "g;h",
                                  "i^j",
                                  "k:l|m?n*o\"p<q>r",
                                  " lead",
                                  "trail .",
                                  juce::String::repeatedString ("s", 60),
                                  juce::String::repeatedString ("t", 90),
                                  juce::String::fromUTF8 ("\xc3\xb1"
                                                          "and\xc3\xba"),
                                  "~lead",
                                  "~",
                                  "~~twice" };

    for (const auto& name : kept)
    {
        SCOPED_TRACE (name);
        const auto file = writeText (name + ThemeFiles::extension, good);
        ASSERT_TRUE (listThemeFiles().contains (file));
        ASSERT_TRUE (selectCustomTheme (file));

        // Another process, as the host started again, loads the stored choice.
        EXPECT_EQ (runChild ("theme"), file.getFileName() + "|#0b1311");
        file.deleteFile();
    }

    // The folder can hold these, but a selection naming them could lead elsewhere.
    for (const auto* name : { "back\\slash.tstema", "new\nline.tstema" })
    {
        SCOPED_TRACE (name);
        writeText (name, good);
        EXPECT_TRUE (listThemeFiles().isEmpty());
        EXPECT_FALSE (loadThemeBySelection (name, true).has_value());
        themesFolder().getChildFile (name).deleteFile();
    }
}

// A pipe or a device in the themes folder would keep the message thread waiting for ever, or
// reading without end: only regular files are listed and read (a link to one counts as one).
TEST_F (ThemeFileTest, OnlyRegularFilesAreListedAndRead)
{
    const auto good = goodTheme();
    const auto regular = writeText ("regular.tstema", good);
    const auto elsewhere = themesFolder().getSiblingFile ("elsewhere.tstema");
    ASSERT_TRUE (elsewhere.replaceWithText (good));
    const auto linked = themesFolder().getChildFile ("linked.tstema");
    ASSERT_TRUE (elsewhere.createSymbolicLink (linked, true));
    const auto device = themesFolder().getChildFile ("device.tstema");
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (device, true));
    const auto pipe = themesFolder().getChildFile ("pipe.tstema");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    EXPECT_EQ (listThemeFiles(), juce::Array<juce::File> ({ linked, regular }));
    EXPECT_TRUE (readThemeFile (linked).has_value());
    EXPECT_FALSE (readThemeFile (device).has_value());

    // A read that waits for a writer is let go by one, after the test has failed.
    auto reading = std::async (std::launch::async, [&pipe] { return readThemeFile (pipe).has_value(); });

    if (reading.wait_for (std::chrono::seconds (5)) != std::future_status::ready)
    {
        ADD_FAILURE() << "reading a pipe waits for a writer";
        close (open (pipe.getFullPathName().toRawUTF8(), O_WRONLY));
    }

    EXPECT_FALSE (reading.get());

    // Nor is a stored selection of one read.
    EXPECT_FALSE (loadThemeBySelection ("pipe.tstema", true).has_value());
    EXPECT_FALSE (loadThemeBySelection ("device.tstema", true).has_value());
}

TEST_F (ThemeFileTest, ASixtyCharacterThemeIsSelectedAgainAfterARestart)
{
    auto theme = familyTheme (4, true);
    theme.name = juce::String::repeatedString ("Z", 60);
    const auto file = themesFolder().getChildFile (cleanThemeName (theme.name) + ThemeFiles::extension);
    ASSERT_TRUE (writeThemeFile (theme, file));
    ASSERT_TRUE (selectCustomTheme (file));

    // Another process, as the host started again, loads the stored choice.
    EXPECT_EQ (runChild ("theme"), file.getFileName() + "|#100e0c");
}

TEST_F (ThemeFileTest, ASaveCutShortOrKilledHalfWayLeavesThePreviousFileByteForByte)
{
    const auto file = themesFolder().getChildFile ("Mio.tstema");
    ASSERT_TRUE (writeThemeFile (familyTheme (0, true), file));
    juce::MemoryBlock before;
    ASSERT_TRUE (file.loadFileAsData (before));

    // Each save writes about 2 kB. Files stop growing at 100 bytes, or the process is killed at its
    // first byte; the last has room.
    struct Case
    {
        const char* mode;
        const char* output;
        bool replaced;
        int partialFiles; // left in the themes folder, hidden
    };
    const Case cases[] = {
        { "save:theme:100:fail", "writing|failed", false, 0 },
        { "save:theme:0:die", "writing|", false, 1 },
        { "save:theme:100000:fail", "writing|saved", true, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        EXPECT_EQ (runChild (c.mode), c.output);

        if (c.replaced)
        {
            EXPECT_EQ (readThemeFile (file)->colours, familyTheme (2, true).colours);
        }
        else
        {
            juce::MemoryBlock after;
            ASSERT_TRUE (file.loadFileAsData (after));
            EXPECT_EQ (after, before);
        }

        // The menu lists the one theme, whatever was left half-written.
        EXPECT_EQ (listThemeFiles(), juce::Array<juce::File> ({ file }));

        int partials = 0;
        for (const auto& child : themesFolder().findChildFiles (juce::File::findFiles, false))
            partials += isPartialSave (child) ? 1 : 0;

        EXPECT_EQ (partials, c.partialFiles);
    }
}

TEST_F (ThemeFileTest, TextTheFrameworksReaderCannotTakeIsNoTheme)
{
    // The reader runs past the end of text that is not valid UTF-8 (the first, found by the theme
    // fuzz target, and the second) and never returns from a processing instruction inside an element
    // (the third).
    const std::string good = "<TSTEMA nombre=\"Verde\" " + std::string (goodColours) + ">";
    const auto bytes = [] (const std::string& text) { return juce::MemoryBlock (text.data(), text.size()); };
    // The fourth (also the fuzz target's) and the fifth end inside a character reference, where
    // the reader steps over the terminating zero. The sixth, the fuzz target's, has unclosed and
    // misnested tags, in whose child elements the reader read past its buffer.
    const juce::MemoryBlock files[] = { fuzzedThemeFile(),     bytes (good + "\xc3</TSTEMA>"), bytes (good + "<?x?>t</TSTEMA>"), fuzzedHexReferenceThemeFile(),
                                        bytes (good + "&#x4"), fuzzedMisnestedThemeFile() };

    // The same file without the damage is a theme.
    const auto file = themesFolder().getChildFile ("Roto.tstema");
    ASSERT_TRUE (writeText ("Roto.tstema", good + "</TSTEMA>").existsAsFile());
    ASSERT_TRUE (readThemeFile (file).has_value());

    for (const auto& damaged : files)
    {
        ASSERT_TRUE (file.replaceWithData (damaged.getData(), damaged.getSize()));
        EXPECT_FALSE (readThemeFile (file).has_value()) << damaged.getSize();
    }
}
