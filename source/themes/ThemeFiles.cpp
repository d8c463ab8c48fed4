/*
 * Turns themes into small XML files and back, and finds the theme a stored selection stands for. A
 * selection is first tried as a family key, then as a file name inside the themes folder; names
 * that could lead elsewhere are refused before the disk is read. Failures come back as an empty
 * optional or false, and callers decide what to fall back on.
 */
#include "ThemeFiles.h"
#include "FamilyThemes.h"
#include "LivePalette.h"
#include "prefs/Preferences.h"
#include "prefs/RegularFile.h"
#include "prefs/StrictXml.h"

namespace velmora
{

juce::File themesFolder()
{
    // On Windows the framework asks the shell for the Documents folder (CSIDL_PERSONAL); on Linux
    // it is the user's XDG documents folder.
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Torresonante").getChildFile ("Temas");
}

// Joined as text on purpose of the name staying a name: outside Windows, getChildFile takes one
// that begins with "~" for an absolute path and would leave the folder.
juce::File themeFileNamed (const juce::String& fileName) { return juce::File (themesFolder().getFullPathName() + juce::File::getSeparatorString() + fileName); }

juce::String cleanThemeName (const juce::String& name)
{
    auto cleaned = name.trim().removeCharacters ("\"#@,;:<>*^|?\\/");

    // A loop, because taking one off may uncover another: "Noche. ." loses the dot, the space and
    // the dot, and becomes "Noche".
    while (cleaned.endsWithChar ('.') || cleaned.endsWithChar (' '))
        cleaned = cleaned.dropLastCharacters (1);

    return cleaned.substring (0, ThemeFiles::maximumNameLength);
}

std::optional<juce::Colour> parseThemeColour (const juce::String& text)
{
    auto digits = text.trim();

    if (digits.startsWithChar ('#'))
        digits = digits.substring (1);

    if (digits.length() != 6 || ! digits.containsOnly ("0123456789abcdefABCDEF"))
        return std::nullopt;

    // The file holds no alpha, so full alpha is put on top: "#d7b579" becomes 0xffd7b579.
    return juce::Colour (0xff000000u | static_cast<juce::uint32> (digits.getHexValue32()));
}

bool writeThemeFile (const ThemePalette& theme, const juce::File& file)
{
    juce::XmlElement root ("TSTEMA");
    root.setAttribute ("version", "1");
    root.setAttribute ("nombre", theme.name);

    for (int role = 0; role < colourRoleCount; ++role)
        root.setAttribute (roleKey (role), colourText (theme.colours[static_cast<size_t> (role)]));

    juce::MemoryOutputStream text;
    root.writeTo (text, juce::XmlElement::TextFormat());
    return replaceFileContents (file, text.getMemoryBlock());
}

std::optional<ThemePalette> readThemeFile (const juce::File& file)
{
    const auto root = readStrictXmlFile (file, ThemeFiles::maximumFileSize);

    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("TSTEMA"))
        return std::nullopt;

    ThemePalette theme;
    // The file's own name stands in only when the attribute is absent; one that is present but
    // empty stays empty.
    theme.name = root->getStringAttribute ("nombre", file.getFileNameWithoutExtension()).substring (0, ThemeFiles::maximumNameLength);

    for (int role = 0; role < colourRoleCount; ++role)
    {
        const auto colour = parseThemeColour (root->getStringAttribute (roleKey (role)));

        // A missing attribute reads as empty text and fails here too, so a theme has all its roles
        // or is refused whole.
        if (! colour)
            return std::nullopt;

        theme.colours[static_cast<size_t> (role)] = *colour;
    }

    return theme;
}

bool isPlainFileName (const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == "..")
        return false;

    for (const auto c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\')
            return false;

#if JUCE_WINDOWS
    if (name.containsAnyOf ("<>:\"|?*") || name.endsWithChar ('.') || name.endsWithChar (' '))
        return false;
#endif

    return true;
}

juce::Array<juce::File> listThemeFiles()
{
    auto files = themesFolder().findChildFiles (juce::File::findFiles, false, juce::String ("*") + ThemeFiles::extension);
    // The same name rule that loadThemeBySelection applies, so the list offers no name that a
    // later load would refuse.
    files.removeIf ([] (const juce::File& f) { return ! isPlainFileName (f.getFileName()) || ! isRegularFile (f); });

    struct NaturalOrder
    {
        // Natural order, ignoring case: "Tema 2" comes before "tema 10".
        static int compareElements (const juce::File& a, const juce::File& b) { return a.getFileName().compareNatural (b.getFileName(), false); }
    };

    NaturalOrder order;
    files.sort (order, true);
    return files;
}

std::optional<ThemePalette> loadThemeBySelection (const juce::String& selection, bool english)
{
    if (selection.isEmpty())
        return std::nullopt;

    // Text with the family prefix but an unknown key gives -1 and goes on as a file name; on
    // Windows its colon then gets it refused.
    if (const int family = familyIndexOf (selection); family >= 0)
        return familyTheme (family, english);

    // Any name the menu offers, the folder can hold; the names that would lead out of it, none.
    if (! isPlainFileName (selection))
        return std::nullopt;

    const auto file = themeFileNamed (selection);

    // The rule above already keeps to the folder; this makes sure of it.
    if (file.getParentDirectory() != themesFolder() || file.getFileName() != selection)
        return std::nullopt;

    return readThemeFile (file);
}

} // namespace velmora
