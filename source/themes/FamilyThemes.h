#pragma once

#include "ThemePalette.h"

namespace velmora
{

inline constexpr int familyThemeCount = 6;

/** Prefix of a family theme's selection text: "familia:" followed by its key. */
inline constexpr const char* familyPrefix = "familia:";

/** The key of family theme i (0..5): "jade", "corvina", "hielo", "fucsia", "ambar", "claro". */
const char* familyKey (int index) noexcept;

/** Family theme i (clamped to 0..5), named in the interface language. */
ThemePalette familyTheme (int index, bool english);

/** 0..5 for "familia:<key>" with a key of the table (exact, case-sensitive); -1 otherwise. */
int familyIndexOf (const juce::String& selection);

} // namespace velmora
