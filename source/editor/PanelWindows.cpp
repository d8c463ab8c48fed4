#include "PanelWindows.h"

#include "themes/ThemeMenu.h"
#include "themes/WineDisplay.h"
#include "ui/AboutPanel.h"

namespace velmora
{

PanelWindows::PanelWindows (juce::Component& p, juce::Component& t, juce::LookAndFeel& laf, std::function<void()> onThemeChange)
    : panel (p), title (t), lookAndFeel (laf), themeChanged (std::move (onThemeChange))
{
}

PanelWindows::~PanelWindows()
{
    aboutWindow.reset();

    if (editorOfTheme != nullptr)
    {
        editorOfTheme->onClose = nullptr;
        editorOfTheme->cancel();
    }

    windowOfTheme.reset();
    editorOfTheme.reset();

    if (themeMenu != nullptr)
        themeMenu->exitModalState (0);
}

void PanelWindows::openAboutPanel()
{
    // The panel it replaces reports its end too, later, when it is gone: only the open panel's end counts.
    aboutWindow = createAboutPanel (panel, lookAndFeel);
    aboutWindow->enterModalState (
        true,
        juce::ModalCallbackFunction::create (
            [windows = juce::WeakReference<PanelWindows> (this), shown = juce::Component::SafePointer<juce::AlertWindow> (aboutWindow.get())] (int result) {
                if (windows != nullptr && shown != nullptr && windows->aboutWindow.get() == shown.getComponent())
                    windows->aboutPanelClosed (result);
            }),
        false);
    wine::prepareWindow (*aboutWindow);
}

void PanelWindows::aboutPanelClosed (int result)
{
    aboutWindow.reset();

    if (result == aboutPanelThemes)
    {
        // The about window had the focus: the plug-in window takes it back, or the menu would
        // close at once as if the user had gone to another application.
        if (auto* window = panel.getTopLevelComponent())
            window->toFront (true);

        showThemeMenu();
    }
}

void PanelWindows::showThemeMenu()
{
    const auto files = themeFilesForMenu();
    auto menu = buildThemeMenu (files);
    menu.setLookAndFeel (&lookAndFeel);
    // Attached to the title button, which covers the title region: the menu opens under it, and
    // closes by itself when the window goes away.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&title), [windows = juce::WeakReference<PanelWindows> (this), files] (int result) {
        if (windows != nullptr)
            windows->themeMenuChosen (result, files);
    });

    // The menu is modal while it is open: keep hold of it, to close it with the panel.
    themeMenu = juce::Component::getCurrentlyModalComponent();
}

void PanelWindows::themeMenuChosen (int result, const juce::Array<juce::File>& files)
{
    switch (handleThemeMenuResult (result, files))
    {
        case ThemeMenuFollowUp::refreshTheme: themeChanged(); break;
        case ThemeMenuFollowUp::openThemeEditor: openThemeEditor(); break;
        case ThemeMenuFollowUp::nothing: break;
    }
}

void PanelWindows::openThemeEditor()
{
    windowOfTheme.reset();
    editorOfTheme = std::make_unique<ThemeEditor>();
    editorOfTheme->setLookAndFeel (&lookAndFeel);
    editorOfTheme->onChange = [this] { themeChanged(); };
    editorOfTheme->onClose = [this, editor = editorOfTheme.get()] { closeThemeEditor (editor); };
    windowOfTheme = std::make_unique<roz::VentanaTema> (*editorOfTheme, panel, [editor = editorOfTheme.get()] { editor->cancel(); });
}

void PanelWindows::closeThemeEditor (const ThemeEditor* editor)
{
    // Called from the editor's own buttons or its window's close button: the two are destroyed once
    // that call has returned, and only if they are still the ones it came from.
    juce::MessageManager::callAsync ([windows = juce::WeakReference<PanelWindows> (this), editor] {
        if (windows == nullptr || windows->editorOfTheme.get() != editor)
            return;

        windows->windowOfTheme.reset();
        windows->editorOfTheme.reset();
        windows->themeChanged();
    });
}

void PanelWindows::lookAndFeelChanged()
{
    if (editorOfTheme != nullptr)
        editorOfTheme->sendLookAndFeelChange();
}

} // namespace velmora
