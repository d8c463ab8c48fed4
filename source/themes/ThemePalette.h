#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace velmora
{

/** The eight colour roles of a theme, in their fixed order (theme files, the theme editor). */
enum class ColourRole
{
    fondo = 0,
    panel,
    placa,
    acento,
    destacado,
    texto,
    rotulos,
    secundario
};

inline constexpr int colourRoleCount = 8;

/** The role's key in theme files: "fondo", "panel", ... */
const char* roleKey (int role) noexcept;

/** The role's label in the interface: "Fondo" / "Background", ... */
juce::String roleLabel (int role, bool english);

/** A theme as the user sees it: a name and eight opaque colours in role order. */
struct ThemePalette
{
    juce::String name;
    std::array<juce::Colour, colourRoleCount> colours {};

    juce::Colour operator[] (ColourRole role) const noexcept { return colours[static_cast<size_t> (role)]; }
    juce::Colour& operator[] (ColourRole role) noexcept { return colours[static_cast<size_t> (role)]; }

    bool operator== (const ThemePalette& other) const noexcept { return name == other.name && colours == other.colours; }
    bool operator!= (const ThemePalette& other) const noexcept { return ! operator== (other); }
};

} // namespace velmora
