/*
 * Keeps the one theme in force for the loaded module: a choice, its twelve live colours and a
 * count of changes, all in one ThemeState. Reading a colour or the choice goes through
 * ensureLoaded, which brings in the stored choice the first time. Selecting, loading and the
 * process-only choice all end in makeCurrent. Colours are atomics and the choice sits behind a
 * spin lock, because other threads read while the message thread changes them. applyThemePalette
 * and applyBaseTheme touch the colours alone, so a preview leaves the choice as it was.
 */
#include "CurrentTheme.h"
#include "FamilyThemes.h"
#include "ThemeFiles.h"
#include "prefs/LanguageChoice.h"
#include "prefs/Preferences.h"

#include <atomic>

namespace velmora
{

namespace
{
    constexpr const char* baseKey = "theme";
    constexpr const char* selectionKey = "temaPropio";

    /** The live palette, slot by slot: hosts' compact meters read it on their own threads while
        the message thread may be applying a theme. */
    class AtomicPalette
    {
    public:
        explicit AtomicPalette (const LivePalette& initial) { store (initial); }

        void store (const LivePalette& palette) noexcept
        {
            // Slots are written one by one with relaxed order: a reader gets whole colours, but
            // while this loop runs it may catch some slots of the old theme and some of the new.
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
        AtomicPalette live { baseThemeColours (BaseTheme::blackGlass) };
        std::atomic<bool> loaded { false };
        juce::SpinLock choiceLock;
        ThemeChoice choice;
        std::atomic<int> changes { 0 };
    };

    ThemeState& state()
    {
        static ThemeState s;
        return s;
    }

    void ensureLoaded()
    {
        // makeCurrent sets the flag, so nothing that loadThemeAtStart runs before that point may
        // read the theme through here, or loading would start again without end.
        if (! state().loaded.load())
            loadThemeAtStart();
    }

    ThemeChoice heldChoice()
    {
        const juce::SpinLock::ScopedLockType lock (state().choiceLock);
        return state().choice;
    }

    /** What a change writes to the settings file. */
    enum class Store
    {
        nothing,
        selection,
        baseAndSelection
    };

    /** The one step every change takes: the choice held, stored as asked, its colours made live
        (the theme's, or where there is none its base theme's), the change counted. */
    void makeCurrent (const ThemeChoice& choice, const std::optional<ThemePalette>& theme, Store store)
    {
        {
            // The block frees the lock before the settings are written: waiting readers spin, and
            // would do so through the whole write.
            const juce::SpinLock::ScopedLockType lock (state().choiceLock);
            state().choice = choice;
        }

        // Set even when nothing is stored; otherwise the next read would load the stored choice
        // over this one.
        state().loaded.store (true);

        if (store == Store::baseAndSelection)
            writePreference (baseKey, choice.base == BaseTheme::brushedAluminium ? 1 : 0);

        if (store != Store::nothing)
            writePreference (selectionKey, choice.selection);

        if (theme)
            applyThemePalette (*theme);
        else
            applyBaseTheme (choice.base);

        // Counted last, so that a window seeing the new number finds the new colours already live.
        state().changes.fetch_add (1);
    }

    BaseTheme baseThemeOf (bool storedFlag) { return storedFlag ? BaseTheme::brushedAluminium : BaseTheme::blackGlass; }

    /** The base theme a family or custom theme goes over: the one in force, or the stored one when
        nothing has been loaded yet. */
    BaseTheme baseInForce() { return state().loaded.load() ? heldChoice().base : baseThemeOf (openPreferences()->getBoolValue (baseKey, false)); }

    /** The theme of a choice's selection; a selection that cannot be loaded is dropped from the
        choice, leaving its base theme. */
    std::optional<ThemePalette> themeOf (ThemeChoice& choice)
    {
        auto theme = loadThemeBySelection (choice.selection, isEnglish());

        // This alters the caller's choice, so themeOf has to run before that choice is handed to
        // makeCurrent.
        if (! theme)
            choice.selection = {};

        return theme;
    }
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

bool isLightTheme() { return isLightPalette (livePalette()); }

ThemeChoice themeChoice()
{
    ensureLoaded();
    return heldChoice();
}

juce::String themeSelection() { return themeChoice().selection; }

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
        // Cuts at the last dot only: "Mar.v2.abc" has it at 6 and gives "Mar.v2". A base theme has
        // an empty selection, finds no dot and leaves the name empty; the editor then puts in its
        // default.
        const int dot = selection.lastIndexOfChar ('.');
        theme.name = dot < 0 ? selection : selection.substring (0, dot);
    }

    const auto get = [&live] (Slot s) { return slotColour (live, s); };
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

std::unique_ptr<juce::Drawable> themedEmblem()
{
    auto svg = emblemSvg().replace ("#140b0d", colourText (liveColour (Slot::fondo)));

    if (isLightTheme())
        svg = svg.replace ("#d7b579", "#6e521e");

    if (const auto xml = juce::parseXML (svg))
        return juce::Drawable::createFromSVG (*xml);

    return nullptr;
}

// Does not load the stored choice: the count is 0 until the first change, and the first load
// itself counts as one.
int themeChangeCount() noexcept { return state().changes.load(); }

void loadThemeAtStart()
{
    ThemeChoice stored;
    {
        const auto preferences = openPreferences();
        stored.base = baseThemeOf (preferences->getBoolValue (baseKey, false));
        stored.selection = preferences->getValue (selectionKey, {});
    }

    // A selection that does not load stays in the settings file: the file may come back.
    const auto theme = themeOf (stored);
    // With brushed aluminium stored under a theme file that has gone, stored now has an empty
    // selection and theme is empty, so the aluminium colours go live while the settings file keeps
    // the name.
    makeCurrent (stored, theme, Store::nothing);
}

void selectBaseTheme (BaseTheme theme) { makeCurrent ({ theme, {} }, std::nullopt, Store::baseAndSelection); }

void selectFamilyTheme (int index)
{
    // Index -1 gives family 0 and index 9 gives family 5.
    const int family = juce::jlimit (0, familyThemeCount - 1, index);
    makeCurrent ({ baseInForce(), juce::String (familyPrefix) + familyKey (family) }, familyTheme (family, isEnglish()), Store::selection);
}

bool selectCustomTheme (const juce::File& file)
{
    const auto theme = readThemeFile (file);

    if (! theme)
        return false;

    // Only the file's name is kept, not its path, and a later load looks for it in the themes
    // folder; a file from elsewhere would show now but not be found there next time.
    makeCurrent ({ baseInForce(), file.getFileName() }, theme, Store::selection);
    return true;
}

void useThemeForThisProcess (ThemeChoice choice)
{
    const auto theme = themeOf (choice);
    makeCurrent (choice, theme, Store::nothing);
}

// Leaves the loaded flag alone: colours set before the first load are replaced by the stored theme
// at the next read.
void applyThemePalette (const ThemePalette& theme) { state().live.store (deriveLivePalette (theme)); }

void applyBaseTheme (BaseTheme theme) { state().live.store (baseThemeColours (theme)); }

void forgetThemeState()
{
    // The spin lock cannot be taken twice by one thread, so nothing called below may use
    // heldChoice or makeCurrent. The change count is not set back and the settings file is not
    // touched.
    const juce::SpinLock::ScopedLockType lock (state().choiceLock);
    applyBaseTheme (BaseTheme::blackGlass);
    state().loaded.store (false);
    state().choice = {};
}

} // namespace velmora
