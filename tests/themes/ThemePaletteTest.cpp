// Colour roles, built-in themes, the derived slots of the live palette and the start-up load.

#include "prefs/Preferences.h"
#include "support/UserFixture.h"
#include "themes/FamilyThemes.h"
#include "themes/ThemeFiles.h"
#include "themes/CurrentTheme.h"

using namespace velmora;
using namespace velmora::test;

namespace
{
using Palettes = FreshUser;

// A palette is indexed by a slot's numeric value, so the order of Slot decides where each colour
// sits. This reads the palette it is given, while liveColour reads the one in force.
juce::Colour slotOf (const LivePalette& p, Slot s) { return p[static_cast<size_t> (s)]; }
}

// Both base themes are checked slot by slot as full ARGB values. Alpha counts too: destacado is
// 0xCC in both, while the other slots are opaque.
TEST_F (Palettes, BaseThemesHaveTheirTwelveColours)
{
    struct Base
    {
        BaseTheme theme;
        const char* name;
        // Values stand in Slot order, because the loop below compares them by position. Reordering
        // Slot means reordering these rows as well.
        juce::uint32 slots[slotCount];
    };
    // Slots: fondo, panel, placa, esfera, acento, aguja, alerta, destacado, franja, texto, rotulos, secundario.
    const Base bases[] = {
        { BaseTheme::blackGlass,
          "Black glass",
          { 0xFF080B10, 0xFF14181E, 0xFF1D232B, 0xFF0D1824, 0xFF7CC8FF, 0xFFF2F4F6, 0xFFFF5A5A, 0xCCFFB547, 0xFF16191D, 0xFFE8ECF0, 0xFF7F8790, 0xFFC9A3FF } },
        { BaseTheme::brushedAluminium,
          "Brushed aluminium",
          { 0xFFC9C7C1, 0xFFB9B6AE, 0xFFA9A69E, 0xFFF6F5F1, 0xFF202124, 0xFF202124, 0xFFD23A2F, 0xCC2F6FD6, 0xFFB3B0A8, 0xFF202124, 0xFF55534E, 0xFF7B3FBF } },
    };

    for (const auto& base : bases)
    {
        SCOPED_TRACE (base.name);
        const auto& colours = baseThemeColours (base.theme);

        for (size_t i = 0; i < colours.size(); ++i)
            EXPECT_EQ (colours[i].getARGB(), base.slots[i]) << "slot " << i;
    }
}

// Rows stand in family index order, so row i must describe the theme that familyKey (i) and
// familyTheme (i) return. Inserting a family in the middle shifts each row after it.
TEST_F (Palettes, FamilyThemesHaveTheirKeysNamesAndEightColours)
{
    struct Family
    {
        const char* key;
        const char* spanish;
        const char* english;
        juce::uint32 roles[colourRoleCount];
    };
    // Roles: fondo, panel, placa, acento, destacado, texto, rotulos, secundario.
    const Family families[] = {
        { "jade", "Jade", "Jade", { 0xFF0B1311, 0xFF131D1A, 0xFF1C2A26, 0xFF2FC08A, 0xFFEEF5F1, 0xFFC3D0CA, 0xFF7D8A85, 0xFF86928D } },
        { "corvina",
          "Corvina Mastering",
          "Corvina Mastering",
          { 0xFF1F2827, 0xFF2B3534, 0xFF3B4746, 0xFFF797B7, 0xFFFAF4D2, 0xFFE9ECEB, 0xFF9FB3B1, 0xFF8FC3C0 } },
        { "hielo", "Hielo", "Ice", { 0xFF0E1012, 0xFF171A1D, 0xFF22262A, 0xFFE6ECF2, 0xFFFFFFFF, 0xFFC9D0D6, 0xFF7A8289, 0xFF6F7A84 } },
        { "fucsia", "Fucsia", "Fuchsia", { 0xFF120B12, 0xFF1C121C, 0xFF2A1C2A, 0xFFE04AD6, 0xFFF6EEF6, 0xFFD4C6D4, 0xFF8A7A8A, 0xFF8F8394 } },
        { "ambar", "Ambar", "Amber", { 0xFF100E0C, 0xFF1A1714, 0xFF25201B, 0xFFE8A23A, 0xFFF2EFE8, 0xFFCFC7BB, 0xFF8A847B, 0xFF8F8A83 } },
        { "claro", "Claro", "Light", { 0xFFDFE3DF, 0xFFF4F5F2, 0xFFD3D9D4, 0xFF16996A, 0xFF15201C, 0xFF2B3534, 0xFF66726D, 0xFF8D9893 } },
    };

    // Stops the test before the loop can index past the six rows when a family is added without
    // its row here.
    ASSERT_EQ (familyThemeCount, 6);

    for (int i = 0; i < familyThemeCount; ++i)
    {
        const auto& family = families[i];
        SCOPED_TRACE (family.key);
        EXPECT_STREQ (familyKey (i), family.key);
        EXPECT_EQ (familyTheme (i, false).name, family.spanish);
        EXPECT_EQ (familyTheme (i, true).name, family.english);

        // The language may change a theme's name but not its colours, so both variants are held to
        // the same row.
        for (bool english : { false, true })
            for (size_t role = 0; role < static_cast<size_t> (colourRoleCount); ++role)
                EXPECT_EQ (familyTheme (i, english).colours[role].getARGB(), family.roles[role]) << "role " << roleKey (static_cast<int> (role));
    }
}

// Checks how eight stored roles become twelve slots: four are computed and compared with fixed
// values, the rest are copies. The expected numbers are exact, so a change in rounding or blending
// shows up as a failure here.
TEST_F (Palettes, FamilyThemesDeriveTheirFourSlotsExactly)
{
    struct Derived
    {
        const char* key;
        bool light;
        // destacado keeps the role's RGB and takes alpha 0xCC: jade's 0xFFEEF5F1 becomes
        // 0xCCEEF5F1. alerta depends only on whether the theme is light, with the same two reds as
        // the base themes.
        juce::uint32 esfera, franja, alerta, destacado;
    };
    // franja lies about three tenths of the way from panel to placa: jade's red goes from 0x13
    // towards 0x1C and gives 0x15. In the dark themes esfera is fondo moved slightly towards
    // acento, so jade's green 0x13 becomes 0x20; in claro it comes out lighter than fondo instead.
    const Derived table[] = {
        { "jade", false, 0xFF0D201A, 0xFF15201D, 0xFFFF5A5A, 0xCCEEF5F1 },  { "corvina", false, 0xFF2F3032, 0xFF2F3A39, 0xFFFF5A5A, 0xCCFAF4D2 },
        { "hielo", false, 0xFF1E2123, 0xFF1A1D20, 0xFFFF5A5A, 0xCCFFFFFF }, { "fucsia", false, 0xFF220F21, 0xFF201420, 0xFFFF5A5A, 0xCCF6EEF6 },
        { "ambar", false, 0xFF20190F, 0xFF1D1916, 0xFFFF5A5A, 0xCCF2EFE8 }, { "claro", true, 0xFFF6F7F6, 0xFFEAECE9, 0xFFD23A2F, 0xCC15201C },
    };

    for (int i = 0; i < familyThemeCount; ++i)
    {
        const auto& d = table[i];
        SCOPED_TRACE (d.key);
        // The key ties the row to the index; a mismatch ends the test here rather than reporting a
        // string of wrong colours.
        ASSERT_STREQ (familyKey (i), d.key);

        const auto theme = familyTheme (i, true);
        const auto live = deriveLivePalette (theme);
        EXPECT_EQ (slotOf (live, Slot::esfera).getARGB(), d.esfera);
        EXPECT_EQ (slotOf (live, Slot::franja).getARGB(), d.franja);
        EXPECT_EQ (slotOf (live, Slot::alerta).getARGB(), d.alerta);
        EXPECT_EQ (slotOf (live, Slot::destacado).getARGB(), d.destacado);

        // The other eight come straight from the roles (aguja and texto both from texto).
        EXPECT_EQ (slotOf (live, Slot::fondo), theme[ColourRole::fondo]);
        EXPECT_EQ (slotOf (live, Slot::panel), theme[ColourRole::panel]);
        EXPECT_EQ (slotOf (live, Slot::placa), theme[ColourRole::placa]);
        EXPECT_EQ (slotOf (live, Slot::acento), theme[ColourRole::acento]);
        EXPECT_EQ (slotOf (live, Slot::aguja), theme[ColourRole::texto]);
        EXPECT_EQ (slotOf (live, Slot::texto), theme[ColourRole::texto]);
        EXPECT_EQ (slotOf (live, Slot::rotulos), theme[ColourRole::rotulos]);
        EXPECT_EQ (slotOf (live, Slot::secundario), theme[ColourRole::secundario]);

        // isLightTheme takes no argument and answers for the theme in force, so the family has to
        // be selected first. deriveLivePalette above works from the theme passed to it.
        selectFamilyTheme (i);
        EXPECT_EQ (isLightTheme(), d.light);
    }
}

// Covers the two base themes; the family themes are checked through the light column of the table
// in the test above.
TEST_F (Palettes, OnlyClaroAndBrushedAluminiumAreLight)
{
    selectBaseTheme (BaseTheme::brushedAluminium);
    EXPECT_TRUE (isLightTheme());
    EXPECT_EQ (livePalette(), baseThemeColours (BaseTheme::brushedAluminium));

    selectBaseTheme (BaseTheme::blackGlass);
    EXPECT_FALSE (isLightTheme());
    EXPECT_EQ (liveColour (Slot::destacado).getARGB(), 0xCCFFB547u);
}

TEST_F (Palettes, ReadingTheLivePaletteBackGivesTheAppliedRoles)
{
    for (int i = 0; i < familyThemeCount; ++i)
    {
        selectFamilyTheme (i);
        const auto current = currentAsThemePalette();
        // Names differ by language, so the expected theme is built in the language now in force.
        EXPECT_EQ (current, familyTheme (i, isEnglish())) << familyKey (i);
        // The live slot holds destacado at 0xCC. Reading back must make it opaque again, or the
        // result would differ from the theme that was applied.
        EXPECT_EQ (current[ColourRole::destacado].getAlpha(), 0xFF);
    }

    selectBaseTheme (BaseTheme::blackGlass);
    EXPECT_TRUE (currentAsThemePalette().name.isEmpty());

    auto mine = familyTheme (2, true);
    // The theme written is named "Ice", yet the name read back comes from the file name without
    // its extension. A file called just ".tstema" therefore gives an empty name.
    for (const char* fileName : { "Mi tema.tstema", ".tstema" })
    {
        const auto file = themesFolder().getChildFile (fileName);
        ASSERT_TRUE (writeThemeFile (mine, file));
        ASSERT_TRUE (selectCustomTheme (file));
        EXPECT_EQ (currentAsThemePalette().name, juce::String (fileName) == ".tstema" ? "" : "Mi tema");
    }
}

TEST_F (Palettes, FamilyLookUps)
{
    struct Case
    {
        const char* selection;
        int index;
    };
    // A match needs the "familia:" prefix and the exact key, with case and trailing spaces
    // counting; anything else gives -1.
    const Case cases[] = {
        { "familia:jade", 0 }, { "familia:claro", 5 }, { "familia:Jade", -1 }, { "jade", -1 }, { "familia:", -1 }, { "familia:jade ", -1 }, { "", -1 }
    };

    for (const auto& c : cases)
        EXPECT_EQ (familyIndexOf (c.selection), c.index) << c.selection;

    // An index out of range is brought to the nearest end: 9 gives the last theme, claro, and -1
    // the first, jade.
    EXPECT_EQ (familyTheme (9, true).name, "Light");
    EXPECT_EQ (familyTheme (9, false).name, "Claro");
    EXPECT_EQ (familyTheme (-1, true).name, "Jade");
    EXPECT_EQ (familyTheme (2, false).name, "Hielo");
    EXPECT_EQ (familyTheme (2, true).name, "Ice");
}

TEST_F (Palettes, ColourTextIsSixLowerCaseDigits)
{
    EXPECT_EQ (colourText (juce::Colour (0xFF2FC08A)), "#2fc08a");
    // Alpha is dropped, so a half-transparent colour gives the same text as the opaque one.
    EXPECT_EQ (colourText (juce::Colour (0x802FC08A)), "#2fc08a");
    EXPECT_EQ (colourText (juce::Colour (0xFF000000)), "#000000");
    EXPECT_EQ (colourText (juce::Colour (0xFFFFFFFF)), "#ffffff");
}

TEST_F (Palettes, LookAndFeelGetsTheFrameworkColours)
{
    selectFamilyTheme (1);
    juce::LookAndFeel_V4 lookAndFeel;
    applyPaletteToLookAndFeel (lookAndFeel);

    const auto texto = juce::Colour (0xFFE9ECEB), placa = juce::Colour (0xFF3B4746), panel = juce::Colour (0xFF2B3534);
    // placa brighter by 0.3: each channel 255 - (255 - c) / 1.3, truncated.
    const auto brighter = juce::Colour (static_cast<juce::uint8> (255 - (255 - 0x3B) / 1.3), static_cast<juce::uint8> (255 - (255 - 0x47) / 1.3),
                                        static_cast<juce::uint8> (255 - (255 - 0x46) / 1.3));

    // With the formula above, brighter comes to 0xFF687170: for red, 255 - 196 / 1.3 is 104.2, cut
    // to 104.
    const std::pair<int, juce::Colour> expected[] = {
        { 0x1000281, texto }, { 0x1000102, texto },    { 0x1000200, placa },
        { 0x1000201, texto }, { 0x1000205, brighter }, { 0x1000206, texto.withAlpha (static_cast<juce::uint8> (128)) },
        { 0x1001800, panel }, { 0x1001810, texto },    { 0x1001820, placa },
    };

    for (const auto& [id, colour] : expected)
        EXPECT_EQ (lookAndFeel.findColour (id), colour) << std::hex << id;
}

TEST_F (Palettes, EmblemTakesTheThemeColours)
{
    const auto svg = emblemSvg();
    EXPECT_TRUE (svg.contains ("viewBox=\"0 0 128 128\""));
    EXPECT_TRUE (svg.contains ("#140b0d"));
    EXPECT_TRUE (svg.contains ("#d7b579"));

    // One dark and one light family, since the gold is darkened only for the light one.
    for (int family : { 0, 5 })
    {
        selectFamilyTheme (family);
        auto emblem = themedEmblem();
        ASSERT_NE (emblem, nullptr);

        // Rendered, its corner shows the theme's background and its needle the (darkened) gold.
        juce::Image image (juce::Image::ARGB, 128, 128, true);
        {
            // The inner braces end the Graphics before any pixel is read, so the drawing is
            // complete by then. The image matches the 128 by 128 view box, so pixel positions
            // equal the drawing's own coordinates.
            juce::Graphics g (image);
            emblem->drawWithin (g, { 0.0f, 0.0f, 128.0f, 128.0f }, juce::RectanglePlacement::centred, 1.0f);
        }

        EXPECT_EQ (image.getPixelAt (64, 20).getARGB(), liveColour (Slot::fondo).getARGB()) << family;
        EXPECT_EQ (image.getPixelAt (69, 98).getARGB(), juce::Colour (family == 5 ? 0xFF6E521E : 0xFFD7B579).getARGB()) << family;
    }
}

TEST_F (Palettes, StartUpLoadAppliesTheStoredChoice)
{
    // The preference is read back as a boolean, and true means brushed aluminium. Both preferences
    // are stored without selecting a theme, so what follows depends on the load alone.
    ASSERT_TRUE (writePreference ("theme", 1));
    ASSERT_TRUE (writePreference ("temaPropio", "familia:hielo"));

    EXPECT_EQ (liveColour (Slot::fondo), juce::Colour (0xFF0E1012));
    EXPECT_EQ (themeSelection(), "familia:hielo");
    // The base choice is kept beneath the family theme, ready for when the selection cannot be
    // loaded.
    EXPECT_EQ (themeChoice().base, BaseTheme::brushedAluminium);

    // A stored selection whose file is gone: the base theme of "theme" applies, the selection stays stored.
    ASSERT_TRUE (writePreference ("temaPropio", "Borrado.tstema"));

    // The reads above have already loaded a theme; without forgetting it, the new preference would
    // not be looked at.
    forgetThemeState();
    EXPECT_EQ (livePalette(), baseThemeColours (BaseTheme::brushedAluminium));
    // themeSelection tells what is in force, not what is stored, so it is empty although the
    // preference still names the file.
    EXPECT_TRUE (themeSelection().isEmpty());
    EXPECT_EQ (openPreferences()->getValue ("temaPropio"), "Borrado.tstema");

    // Choosing a family theme keeps "theme"; choosing a base theme clears "temaPropio".
    const int before = themeChangeCount();
    selectFamilyTheme (0);
    EXPECT_EQ (themeChangeCount(), before + 1);
    EXPECT_TRUE (openPreferences()->getBoolValue ("theme", false));
    selectBaseTheme (BaseTheme::blackGlass);
    // The fallbacks here and below are the opposite of what is expected, so a missing key fails
    // the test instead of passing for a stored value.
    EXPECT_EQ (openPreferences()->getValue ("temaPropio", "x"), "");
    EXPECT_FALSE (openPreferences()->getBoolValue ("theme", true));
}
