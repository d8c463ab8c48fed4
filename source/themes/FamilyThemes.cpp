/*
 * Keeps the built-in family themes in one constant table and turns a row into a ThemePalette, or a
 * selection text back into its row index. Index lookups clamp, while text lookups report failure
 * with -1, so an unknown selection is not mistaken for a real family.
 */
#include "FamilyThemes.h"

namespace velmora
{

namespace
{
    struct Family
    {
        // Part of the stored selection text: changing a key makes selections saved with it come
        // back as -1.
        const char* key;
        const char* spanish;
        const char* english;
        juce::uint32 colours[colourRoleCount]; // fondo, panel, placa, acento, destacado, texto, rotulos, secundario
    };

    // Row order is the public index, and the colours in each row must follow the order of
    // ColourRole, because familyTheme() copies them by position.
    constexpr Family families[familyThemeCount] = {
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
}

const char* familyKey (int index) noexcept { return families[juce::jlimit (0, familyThemeCount - 1, index)].key; }

ThemePalette familyTheme (int index, bool english)
{
    const auto& family = families[juce::jlimit (0, familyThemeCount - 1, index)];
    ThemePalette theme;
    theme.name = english ? family.english : family.spanish;

    for (int role = 0; role < colourRoleCount; ++role)
        theme.colours[static_cast<size_t> (role)] = juce::Colour (family.colours[role]);

    return theme;
}

int familyIndexOf (const juce::String& selection)
{
    if (! selection.startsWith (familyPrefix))
        return -1;

    // Compares the whole text, so "familia:Jade" and "familia:jade2" both miss while
    // "familia:jade" gives 0.
    for (int i = 0; i < familyThemeCount; ++i)
        if (selection == juce::String (familyPrefix) + families[i].key)
            return i;

    return -1;
}

} // namespace velmora
