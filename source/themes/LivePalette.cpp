#include "LivePalette.h"
#include "FamilyThemes.h"
#include "ThemeSelection.h"
#include "../prefs/LanguageChoice.h"

#include <BinaryData.h>

#include <atomic>

namespace velmora
{

namespace
{
    LivePalette fromValues (const juce::uint32 (&values)[slotCount])
    {
        LivePalette palette;

        for (size_t i = 0; i < palette.size(); ++i)
            palette[i] = juce::Colour (values[i]);

        return palette;
    }

    //                          fondo       panel       placa       esfera      acento      aguja       alerta      destacado   franja      texto       rotulos
    //                          secundario
    constexpr juce::uint32 blackGlass[slotCount] = { 0xFF080B10, 0xFF14181E, 0xFF1D232B, 0xFF0D1824, 0xFF7CC8FF, 0xFFF2F4F6,
                                                     0xFFFF5A5A, 0xCCFFB547, 0xFF16191D, 0xFFE8ECF0, 0xFF7F8790, 0xFFC9A3FF };
    constexpr juce::uint32 brushedAluminium[slotCount] = { 0xFFC9C7C1, 0xFFB9B6AE, 0xFFA9A69E, 0xFFF6F5F1, 0xFF202124, 0xFF202124,
                                                           0xFFD23A2F, 0xCC2F6FD6, 0xFFB3B0A8, 0xFF202124, 0xFF55534E, 0xFF7B3FBF };

    /** Everything the theme subsystem keeps for the module. */
    /** The live palette, slot by slot: hosts' compact meters read it on their own threads while
        the message thread may be applying a theme. */
    class AtomicPalette
    {
    public:
        explicit AtomicPalette (const LivePalette& initial) { store (initial); }

        void store (const LivePalette& palette) noexcept
        {
            for (size_t i = 0; i < slots.size(); ++i)
                slots[i].store (palette[i].getARGB(), std::memory_order_relaxed);
        }

        juce::Colour at (Slot s) const noexcept { return juce::Colour (slots[static_cast<size_t> (s)].load (std::memory_order_relaxed)); }

        LivePalette load() const noexcept
        {
            LivePalette palette;

            for (size_t i = 0; i < slots.size(); ++i)
                palette[i] = juce::Colour (slots[i].load (std::memory_order_relaxed));

            return palette;
        }

    private:
        std::array<std::atomic<juce::uint32>, slotCount> slots;
    };

    struct ThemeState
    {
        AtomicPalette live { fromValues (blackGlass) };
        std::atomic<int> baseFlag { -1 };
        juce::SpinLock selectionLock;
        juce::String selection;
        std::atomic<int> changes { 0 };
    };

    ThemeState& state()
    {
        static ThemeState s;
        return s;
    }

    juce::Colour& slot (LivePalette& palette, Slot s) { return palette[static_cast<size_t> (s)]; }

    void ensureLoaded()
    {
        if (state().baseFlag.load() < 0)
            loadThemeAtStart();
    }
}

const LivePalette& baseThemeColours (BaseTheme theme) noexcept
{
    static const LivePalette glass = fromValues (blackGlass);
    static const LivePalette aluminium = fromValues (brushedAluminium);
    return theme == BaseTheme::brushedAluminium ? aluminium : glass;
}

juce::String baseThemeName (BaseTheme theme, bool english)
{
    if (theme == BaseTheme::brushedAluminium)
        return english ? "Brushed aluminium" : "Aluminio claro";

    return english ? "Black glass" : "Cristal negro";
}

float brightnessOf (juce::Colour colour) noexcept { return colour.getPerceivedBrightness(); }

juce::String colourText (juce::Colour colour)
{
    return "#" + juce::String::toHexString (static_cast<int> (colour.getARGB() & 0xffffff)).paddedLeft ('0', 6).toLowerCase();
}

LivePalette deriveLivePalette (const ThemePalette& theme)
{
    const bool light = brightnessOf (theme[ColourRole::fondo]) > 0.5f;
    LivePalette p;

    slot (p, Slot::fondo) = theme[ColourRole::fondo];
    slot (p, Slot::panel) = theme[ColourRole::panel];
    slot (p, Slot::placa) = theme[ColourRole::placa];
    slot (p, Slot::acento) = theme[ColourRole::acento];
    slot (p, Slot::destacado) = theme[ColourRole::destacado].withAlpha (static_cast<juce::uint8> (0xCC));
    slot (p, Slot::aguja) = theme[ColourRole::texto];
    slot (p, Slot::texto) = theme[ColourRole::texto];
    slot (p, Slot::rotulos) = theme[ColourRole::rotulos];
    slot (p, Slot::secundario) = theme[ColourRole::secundario];

    // The face is the background lifted towards white on a light theme, tinted by the accent on a dark one.
    slot (p, Slot::esfera) = light ? theme[ColourRole::fondo].interpolatedWith (juce::Colours::white, 0.75f)
                                   : theme[ColourRole::fondo].interpolatedWith (theme[ColourRole::acento], 0.08f);
    slot (p, Slot::franja) = theme[ColourRole::panel].interpolatedWith (theme[ColourRole::placa], 0.3f);
    slot (p, Slot::alerta) = juce::Colour (light ? brushedAluminium[6] : blackGlass[6]);
    return p;
}

juce::Colour liveColour (Slot s)
{
    ensureLoaded();
    return state().live.at (s);
}

LivePalette livePalette()
{
    ensureLoaded();
    return state().live.load();
}

void applyThemePalette (const ThemePalette& theme) { state().live.store (deriveLivePalette (theme)); }

void applyBaseTheme (BaseTheme theme) { state().live.store (baseThemeColours (theme)); }

bool isLightTheme() { return brightnessOf (liveColour (Slot::fondo)) > 0.5f; }

ThemePalette currentAsThemePalette()
{
    const auto live = livePalette();
    const auto selection = themeSelection();
    ThemePalette theme;

    if (const int family = familyIndexOf (selection); family >= 0)
    {
        theme.name = familyTheme (family, isEnglish()).name;
    }
    else
    {
        const int dot = selection.lastIndexOfChar ('.');
        theme.name = dot < 0 ? selection : selection.substring (0, dot);
    }

    const auto get = [&live] (Slot s) { return live[static_cast<size_t> (s)]; };
    theme[ColourRole::fondo] = get (Slot::fondo);
    theme[ColourRole::panel] = get (Slot::panel);
    theme[ColourRole::placa] = get (Slot::placa);
    theme[ColourRole::acento] = get (Slot::acento);
    theme[ColourRole::destacado] = get (Slot::destacado).withAlpha (static_cast<juce::uint8> (0xFF));
    theme[ColourRole::texto] = get (Slot::texto);
    theme[ColourRole::rotulos] = get (Slot::rotulos);
    theme[ColourRole::secundario] = get (Slot::secundario);
    return theme;
}

void applyPaletteToLookAndFeel (juce::LookAndFeel& lookAndFeel)
{
    const auto texto = liveColour (Slot::texto);
    const auto placa = liveColour (Slot::placa);

    lookAndFeel.setColour (juce::Label::textColourId, texto);
    lookAndFeel.setColour (juce::TextButton::textColourOffId, texto);
    lookAndFeel.setColour (juce::TextEditor::backgroundColourId, placa);
    lookAndFeel.setColour (juce::TextEditor::textColourId, texto);
    lookAndFeel.setColour (juce::TextEditor::outlineColourId, placa.brighter (0.3f));
    lookAndFeel.setColour (juce::TextEditor::focusedOutlineColourId, texto.withAlpha (static_cast<juce::uint8> (128)));
    lookAndFeel.setColour (juce::AlertWindow::backgroundColourId, liveColour (Slot::panel));
    lookAndFeel.setColour (juce::AlertWindow::textColourId, texto);
    lookAndFeel.setColour (juce::AlertWindow::outlineColourId, placa);
}

juce::String emblemSvg() { return juce::String::fromUTF8 (BinaryData::emblem_svg, BinaryData::emblem_svgSize); }

std::unique_ptr<juce::Drawable> themedEmblem()
{
    auto svg = emblemSvg().replace ("#140b0d", colourText (liveColour (Slot::fondo)));

    if (isLightTheme())
        svg = svg.replace ("#d7b579", "#6e521e");

    if (const auto xml = juce::parseXML (svg))
        return juce::Drawable::createFromSVG (*xml);

    return nullptr;
}

int baseThemeFlag() noexcept { return state().baseFlag.load(); }

void setBaseThemeFlag (int flag) noexcept { state().baseFlag.exchange (flag); }

juce::String themeSelection()
{
    const juce::SpinLock::ScopedLockType lock (state().selectionLock);
    return state().selection;
}

void setThemeSelection (const juce::String& selection)
{
    const juce::SpinLock::ScopedLockType lock (state().selectionLock);
    state().selection = selection;
}

int themeChangeCount() noexcept { return state().changes.load(); }

void noteThemeChanged() noexcept { state().changes.fetch_add (1); }

void forgetThemeState()
{
    state().live.store (baseThemeColours (BaseTheme::blackGlass));
    state().baseFlag.exchange (-1);
    setThemeSelection ({});
}

} // namespace velmora
