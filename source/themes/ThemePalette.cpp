/*
 * Holds the fixed texts of the colour roles, looked up by role number.
 */
#include "ThemePalette.h"

namespace velmora
{

// The arrays here follow the order of ColourRole. A number out of range is clamped, so -1 gives
// "fondo" and 9 gives "secundario".
const char* roleKey (int role) noexcept
{
    static constexpr const char* keys[colourRoleCount] = { "fondo", "panel", "placa", "acento", "destacado", "texto", "rotulos", "secundario" };
    return keys[juce::jlimit (0, colourRoleCount - 1, role)];
}

juce::String roleLabel (int role, bool english)
{
    static constexpr const char* spanish[colourRoleCount] = { "Fondo", "Panel", "Placas", "Acento", "Destacado", "Texto", "R\xc3\xb3tulos", "Secundario" };
    static constexpr const char* englishLabels[colourRoleCount] = { "Background", "Panel", "Plates", "Accent", "Highlight", "Text", "Labels", "Secondary" };
    const int index = juce::jlimit (0, colourRoleCount - 1, role);
    return english ? juce::String (englishLabels[index]) : juce::String (juce::CharPointer_UTF8 (spanish[index]));
}

} // namespace velmora
