#pragma once

#include "ThemePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace velmora
{

/** The theme editor: a theme of the user's own made from the colours in force. Eight swatches (one
    per role) open a colour picker whose every change shows at once on the whole interface; SAVE
    writes a theme file and selects it, CANCEL brings back the stored theme, FOLDER opens the themes
    folder. 440 x 300, drawn with the look and feel of the panel that opened it. */
class ThemeEditor : public juce::Component
{
public:
    static constexpr int width = 440, height = 300;

    /** One role's colour: a rounded plate that opens the picker on a click, or on Return or the
        space bar when it has the focus. A screen reader meets it as a button named by its role and
        colour ("Accent, #E0A030"). */
    class Swatch : public juce::Component
    {
    public:
        Swatch();
        ~Swatch() override;

        juce::Colour colour;
        std::function<void()> onClick;

        void mouseUp (const juce::MouseEvent&) override;
        bool keyPressed (const juce::KeyPress&) override;
        void paint (juce::Graphics&) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    };

    ThemeEditor();
    ~ThemeEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;

    /** Sets one role's colour (made opaque) and shows the whole theme at once. */
    void setRoleColour (int role, juce::Colour colour);

    /** Opens the colour picker of a role beside its swatch. */
    void openPicker (int role);

    /** Writes the theme under the cleaned name and selects it, then closes; or says that it
        could not, and stays open. */
    void save();

    /** Brings back the stored theme, then closes. */
    void cancel();

    /** Creates and opens the themes folder; the editor stays open. */
    void openThemesFolder();

    /** Run after every colour change (the opener refreshes its panel). */
    std::function<void()> onChange;

    /** Run when the editor is done, saved or cancelled (the opener closes its window). */
    std::function<void()> onClose;

    const ThemePalette& getPalette() const noexcept { return palette; }
    Swatch& swatch (int role) noexcept { return swatches[static_cast<size_t> (role)]; }
    juce::TextEditor& nameField() noexcept { return name; }
    juce::TextButton& saveButton() noexcept { return saveTheme; }
    juce::TextButton& cancelButton() noexcept { return cancelTheme; }
    juce::TextButton& folderButton() noexcept { return folder; }

    /** The name a theme gets when the field says nothing: "My theme" / "Mi tema". */
    static juce::String defaultName();

private:
    ThemePalette palette;
    std::array<Swatch, colourRoleCount> swatches;
    juce::TextEditor name;
    juce::TextButton saveTheme, cancelTheme, folder;
    juce::Component::SafePointer<juce::CallOutBox> pickerBox; // the open colour picker, if any

    void describeSwatch (int role);
    juce::Rectangle<int> swatchBounds (int role) const noexcept;
};

} // namespace velmora
