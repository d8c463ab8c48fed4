#pragma once

#include "themes/ThemeEditor.h"
#include "themes/VentanaTema.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace velmora
{

/** The windows the content panel opens: the about panel, the theme menu under the title and the
    theme editor in a window of its own, each drawn with the panel's look and feel. A new about
    panel or theme editor replaces an open one; closing the panel ends an open theme editor as its
    CANCEL does, so the preview it shows does not stay in force for every other window. */
class PanelWindows
{
public:
    /** `themeChanged` runs whenever a theme chosen or edited here may have changed the colours. */
    PanelWindows (juce::Component& panel, juce::Component& title, juce::LookAndFeel& lookAndFeel, std::function<void()> themeChanged);
    ~PanelWindows();

    PanelWindows (const PanelWindows&) = delete;
    PanelWindows& operator= (const PanelWindows&) = delete;

    /** Opens the about panel (the title button's click). */
    void openAboutPanel();

    /** Shows the theme menu at the title (the about panel's "Themes"). */
    void showThemeMenu();

    /** Opens the theme editor (the menu's "New theme from these colours..."), starting from the
        colours shown; an open one is replaced without cancelling. */
    void openThemeEditor();

    /** Tells the theme editor, which draws with the panel's look and feel from its own window, that
        the look and feel changed. */
    void lookAndFeelChanged();

    juce::AlertWindow* aboutPanel() const noexcept { return aboutWindow.get(); }
    ThemeEditor* themeEditor() const noexcept { return editorOfTheme.get(); }
    roz::VentanaTema* themeWindow() const noexcept { return windowOfTheme.get(); }

private:
    juce::Component& panel;
    juce::Component& title;
    juce::LookAndFeel& lookAndFeel;
    std::function<void()> themeChanged;

    std::unique_ptr<juce::AlertWindow> aboutWindow;
    std::unique_ptr<ThemeEditor> editorOfTheme;
    std::unique_ptr<roz::VentanaTema> windowOfTheme;
    juce::Component::SafePointer<juce::Component> themeMenu;

    void aboutPanelClosed (int result);
    void themeMenuChosen (int result, const juce::Array<juce::File>& files);
    void closeThemeEditor (const ThemeEditor* editor);

    JUCE_DECLARE_WEAK_REFERENCEABLE (PanelWindows)
};

} // namespace velmora
