// The about panel, the theme menu and the theme editor, driven through the real windows of a plug-in
// window on the desktop, as a user drives them.

#include "host/ProcessorPanel.h"
#include "editor/VelmoraEditor.h"
#include "processor/VelmoraAudioProcessor.h"
#include "support/UserFixture.h"
#include "themes/FamilyThemes.h"
#include "themes/LivePicker.h"
#include "themes/ThemeFiles.h"
#include "themes/ThemeMenu.h"
#include "themes/CurrentTheme.h"
#include "themes/ThemesFolder.h"
#include "ui/TitleButton.h"

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#include <vector>

using namespace velmora;
using namespace velmora::test;

namespace
{
const juce::String minusSign = juce::String::charToString (0x2212);

void pump (int milliseconds = 150) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

/** The desktop windows whose component has this name ("menu" for a pop-up menu). */
juce::Component* desktopWindowNamed (const juce::String& name)
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c->isVisible() && c->getName() == name)
            return c;

    return nullptr;
}

template <typename Type>
Type* desktopWindowOfType()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = dynamic_cast<Type*> (desktop.getComponent (i)); c != nullptr && c->isVisible())
            return c;

    return nullptr;
}

int visibleDesktopWindows()
{
    int count = 0;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        count += desktop.getComponent (i)->isVisible() ? 1 : 0;

    return count;
}

/** The texts of a window's buttons, in order. */
juce::StringArray buttonTexts (juce::Component& window)
{
    juce::StringArray texts;

    for (auto* child : window.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*> (child))
            texts.add (b->getButtonText());

    return texts;
}

bool hasFocus (juce::Component& window)
{
    auto* peer = window.getPeer();
    return peer != nullptr && peer->isFocused() && juce::Process::isForegroundProcess();
}

/** A menu as lines: "200 Black glass *" for an item (the star when ticked), "# title" for a
    section header, "--" for a separator. */
juce::StringArray linesOf (const juce::PopupMenu& menu)
{
    juce::StringArray lines;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            lines.add ("--");
        else if (item.isSectionHeader)
            lines.add ("# " + item.text);
        else
            lines.add (juce::String (item.itemID) + " " + item.text + (item.isTicked ? " *" : ""));
    }

    return lines;
}

juce::StringArray familyLines (int ticked = -1)
{
    const char* names[] = { "Jade", "Corvina Mastering", "Ice", "Fuchsia", "Amber", "Light" };
    juce::StringArray lines;

    for (int i = 0; i < 6; ++i)
        lines.add (juce::String (250 + i) + " " + names[i] + (i == ticked ? " *" : ""));

    return lines;
}

/** A plug-in window on the desktop with the focus, as a host shows one. */
class ThemeWindows : public FreshUser
{
protected:
    void SetUp() override
    {
        FreshUser::SetUp();
        useLanguageForThisProcess (true);
        setFileManagerForTests ([this] (const juce::File& f) { foldersOpened.add (f); });
        openEditor();
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        editor.reset();
        pump (100);
        setFileManagerForTests ({});
        FreshUser::TearDown();
    }

    void openEditor()
    {
        editor = std::make_unique<PluginEditor> (processor);
        editor->setTopLeftPosition (100, 100);
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->toFront (true);
        pump();
    }

    VelmoraContent& content() { return editor->getContent(); }

    /** Opens the theme menu from the about panel's "Themes", as a user does. */
    juce::Component* openMenuThroughTheAboutPanel()
    {
        // The framework closes the menu at once when the focus news arrive after it opened, as if
        // the user had gone to another application; on a busy virtual display that happens now and
        // then, and the test asks again, as a person would click again.
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            content().windows().openAboutPanel();
            pump();

            // A user reads the panel before clicking: by then the server has given it the focus.
            for (int waited = 0; waited < 3000 && ! hasFocus (*content().windows().aboutPanel()); waited += 20)
                pump (20);

            pump (50);
            content().windows().aboutPanel()->triggerButtonClick (isEnglish() ? "Themes" : "Temas");

            // The menu opens asynchronously; on a busy machine that can take a while.
            for (int waited = 0; waited < 5000 && desktopWindowNamed ("menu") == nullptr; waited += 50)
                pump (50);

            pump (100);

            if (auto* menu = desktopWindowNamed ("menu"))
                return menu;
        }

        return nullptr;
    }

    /** Moves down the open menu a number of items and picks that one. */
    void pickFromMenu (int itemsDown)
    {
        auto* menu = desktopWindowNamed ("menu");
        ASSERT_NE (menu, nullptr);

        for (int i = 0; i < itemsDown; ++i)
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));

        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pump (250);
    }

    ThemeEditor& openThemeEditor()
    {
        content().windows().openThemeEditor();
        pump();
        return *content().windows().themeEditor();
    }

    /** Opens a role's colour picker, as a click on its swatch does once the theme window has the focus. */
    LivePicker* openPicker (int role)
    {
        // The box comes up through the message loop, and the framework dismisses it at once when
        // none of the process's windows has the focus, as happens now and then on a busy virtual
        // display: then the test asks again, as a person would click again.
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            content().windows().themeWindow()->toFront (true);
            pump();
            content().windows().themeEditor()->openPicker (role);

            for (int wait = 0; wait < 10; ++wait)
            {
                pump (50);

                if (auto* box = desktopWindowOfType<juce::CallOutBox>())
                    return dynamic_cast<LivePicker*> (box->getChildComponent (0));
            }
        }

        return nullptr;
    }

    juce::Colour lookAndFeelText (VelmoraContent& panel) { return panel.getLookAndFeel().findColour (juce::TextButton::textColourOffId); }

    VelmoraAudioProcessor processor;
    std::unique_ptr<VelmoraEditor> editor;
    juce::Array<juce::File> foldersOpened;
};
} // namespace

TEST_F (ThemeWindows, TheTitleButtonOpensTheAboutPanelInTheInterfaceLanguage)
{
    struct Case
    {
        bool english;
        juce::String description, themes, close;
    };
    const Case cases[] = {
        { true, "VU, PPM and LUFS meter with true peak and hold. It never touches the audio.", "Themes", "Close" },
        { false, juce::CharPointer_UTF8 ("Medidor VU, PPM y LUFS con true peak y retenci\xc3\xb3n. No toca el audio."), "Temas", "Cerrar" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.english ? "English" : "Spanish");
        useLanguageForThisProcess (c.english);
        editor->toFront (true);

        for (auto* child : content().getChildren())
            if (auto* title = dynamic_cast<TitleButton*> (child))
                title->triggerClick();

        pump();
        auto* about = content().windows().aboutPanel();
        ASSERT_NE (about, nullptr);
        EXPECT_TRUE (about->isCurrentlyModal());
        EXPECT_EQ (about->getName(), "Velmora");
        EXPECT_EQ (about->getDescription(), juce::String (juce::CharPointer_UTF8 ("Velmora. Velmora 1.5.1  \xc2\xb7  Torresonante\n\n")) + c.description);
        EXPECT_EQ (buttonTexts (*about).joinIntoString ("|"), c.themes + "|" + c.close);

        // Escape closes it like "Close", and nothing else opens.
        ASSERT_NE (about->getPeer(), nullptr);
        about->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
        pump();
        EXPECT_EQ (content().windows().aboutPanel(), nullptr);
        EXPECT_EQ (desktopWindowNamed ("menu"), nullptr);
        EXPECT_EQ (visibleDesktopWindows(), 1);
    }
}

TEST_F (ThemeWindows, ThemesClosesTheAboutPanelAndShowsTheMenuAtTheTitle)
{
    auto* menu = openMenuThroughTheAboutPanel();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (content().windows().aboutPanel(), nullptr);

    // Pointing at the title region of the window, just under it.
    const auto title = content().localAreaToGlobal (content().titleRegion());
    EXPECT_NEAR (menu->getScreenBounds().getY(), title.getBottom(), 4);
    EXPECT_NEAR (menu->getScreenBounds().getX(), title.getX(), 40);

    // Dismissing it changes nothing.
    const auto before = livePalette();
    const int count = themeChangeCount();
    menu->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pump();
    EXPECT_EQ (desktopWindowNamed ("menu"), nullptr);
    EXPECT_EQ (livePalette(), before);
    EXPECT_EQ (themeChangeCount(), count);
    EXPECT_TRUE (themeSelection().isEmpty());
}

TEST_F (ThemeWindows, TheMenuListsItsSectionsAndTicksTheThemeInForce)
{
    const juce::StringArray top { "200 Black glass", "201 Brushed aluminium", "--", "# Family themes" };
    const auto menuLines = [] (const juce::StringArray& baseLines, const juce::StringArray& families, const juce::StringArray& mine) {
        juce::StringArray lines (baseLines);
        lines.addArray (families);

        if (! mine.isEmpty())
        {
            lines.addArray ({ "--", "# My themes" });
            lines.addArray (mine);
        }

        lines.addArray ({ "--", "400 New theme from these colours...", "401 Open the themes folder" });
        return lines;
    };

    // A fresh user: Black glass, no "My themes" (no folder at all).
    EXPECT_EQ (linesOf (buildThemeMenu (themeFilesForMenu())),
               menuLines ({ "200 Black glass *", "201 Brushed aluminium", "--", "# Family themes" }, familyLines(), {}));

    // After choosing a family theme, that one.
    selectFamilyTheme (2);
    EXPECT_EQ (linesOf (buildThemeMenu (themeFilesForMenu())), menuLines (top, familyLines (2), {}));

    // Three theme files, in natural order ignoring case, the chosen one ticked.
    for (const char* name : { "noche", "Estudio 10", "Estudio 2" })
        ASSERT_TRUE (writeThemeFile (familyTheme (0, true), themesFolder().getChildFile (juce::String (name) + ".tstema")));

    ASSERT_TRUE (selectCustomTheme (themesFolder().getChildFile ("Estudio 10.tstema")));
    EXPECT_EQ (linesOf (buildThemeMenu (themeFilesForMenu())), menuLines (top, familyLines(), { "300 Estudio 2", "301 Estudio 10 *", "302 noche" }));

    // A stored selection naming a deleted file: the base theme applies and is ticked.
    themesFolder().getChildFile ("Estudio 10.tstema").deleteFile();
    forgetThemeState();
    EXPECT_EQ (linesOf (buildThemeMenu (themeFilesForMenu())),
               menuLines ({ "200 Black glass *", "201 Brushed aluminium", "--", "# Family themes" }, familyLines(), { "300 Estudio 2", "301 noche" }));

    // 150 files: the first hundred, in natural order.
    for (int i = 1; i <= 150; ++i)
        writeThemeFile (familyTheme (1, true), themesFolder().getChildFile ("t" + juce::String (i) + ".tstema"));

    const auto lines = linesOf (buildThemeMenu (themeFilesForMenu()));
    EXPECT_EQ (lines.size(), 4 + 6 + 2 + 100 + 3);
    EXPECT_EQ (lines[12], "300 Estudio 2");
    EXPECT_EQ (lines[14], "302 t1");
    EXPECT_EQ (lines[22], "310 t9");
    EXPECT_EQ (lines[23], "311 t10");
    EXPECT_EQ (lines[111], "399 t98");

    // In Spanish.
    useLanguageForThisProcess (false);
    const auto spanish = linesOf (buildThemeMenu ({}));
    EXPECT_EQ (spanish[0], "200 Cristal negro *");
    EXPECT_EQ (spanish[3], "# Temas de la familia");
    EXPECT_EQ (spanish[6], "252 Hielo");
    EXPECT_EQ (spanish[11], "400 Crear tema con estos colores...");
    EXPECT_EQ (spanish[12], "401 Abrir la carpeta de temas");
}

TEST_F (ThemeWindows, AChoiceRecoloursThisWindowAtOnceAndAnotherInstanceAtItsNextTick)
{
    VelmoraAudioProcessor otherProcessor;
    PluginPanel other (otherProcessor);
    other.tick();
    ASSERT_EQ (lookAndFeelText (other), baseThemeColours (BaseTheme::blackGlass)[static_cast<size_t> (Slot::texto)]);

    // Down four: Black glass, Brushed aluminium, then the family section's Jade, Corvina Mastering.
    ASSERT_NE (openMenuThroughTheAboutPanel(), nullptr);
    pickFromMenu (4);

    EXPECT_EQ (themeSelection(), "familia:corvina");
    const auto corvinaText = familyTheme (1, true)[ColourRole::texto];
    EXPECT_EQ (lookAndFeelText (content()), corvinaText);
    EXPECT_EQ (lookAndFeelText (other), corvinaText); // by its own refresh tick

    // Brushed aluminium: the second item.
    ASSERT_NE (openMenuThroughTheAboutPanel(), nullptr);
    pickFromMenu (2);
    EXPECT_TRUE (themeSelection().isEmpty());
    EXPECT_EQ (themeChoice().base, BaseTheme::brushedAluminium);
    EXPECT_EQ (lookAndFeelText (content()), baseThemeColours (BaseTheme::brushedAluminium)[static_cast<size_t> (Slot::texto)]);
}

TEST_F (ThemeWindows, TheFolderItemCreatesTheThemesFolderAndOpensIt)
{
    ASSERT_FALSE (themesFolder().exists());
    ASSERT_NE (openMenuThroughTheAboutPanel(), nullptr);
    pickFromMenu (10); // the last item
    EXPECT_TRUE (themesFolder().isDirectory());
    ASSERT_EQ (foldersOpened.size(), 1);
    EXPECT_EQ (foldersOpened[0], themesFolder());
}

TEST_F (ThemeWindows, TheEditorStartsFromTheThemeInForceAndShowsEveryChangeAtOnce)
{
    EXPECT_EQ (openThemeEditor().nameField().getText(), "My theme");
    useLanguageForThisProcess (false);
    EXPECT_EQ (openThemeEditor().nameField().getText(), "Mi tema");
    selectFamilyTheme (3);
    EXPECT_EQ (openThemeEditor().nameField().getText(), "Fucsia");
    useLanguageForThisProcess (true);

    // A colour chosen in the picker reaches its swatch, the theme being edited, the live palette and
    // the plug-in window's controls at once.
    auto* picker = openPicker (static_cast<int> (ColourRole::texto));
    ASSERT_NE (picker, nullptr);
    const juce::Colour chosen (0xFF12AB34);
    picker->setCurrentColour (chosen.withAlpha (0.5f), juce::sendNotification);
    pump();

    auto& themeEditor = *content().windows().themeEditor();
    EXPECT_EQ (themeEditor.swatch (static_cast<int> (ColourRole::texto)).colour, chosen);
    EXPECT_EQ (themeEditor.getPalette()[ColourRole::texto], chosen);
    EXPECT_EQ (liveColour (Slot::texto), chosen);
    EXPECT_EQ (liveColour (Slot::aguja), chosen);
    EXPECT_EQ (lookAndFeelText (content()), chosen);
    EXPECT_EQ (themeSelection(), "familia:fucsia"); // nothing is stored until it is saved
}

TEST_F (ThemeWindows, CancelAndTheCloseButtonBringBackTheStoredThemeEverywhere)
{
    selectFamilyTheme (0);
    const auto stored = livePalette();
    VelmoraAudioProcessor otherProcessor;
    PluginPanel other (otherProcessor);
    other.tick();

    for (bool closeButton : { false, true })
    {
        SCOPED_TRACE (closeButton ? "the window's close button" : "CANCEL");
        openThemeEditor().setRoleColour (static_cast<int> (ColourRole::texto), juce::Colours::orange);
        ASSERT_NE (livePalette(), stored);

        if (closeButton)
            content().windows().themeWindow()->closeButtonPressed();
        else
            content().windows().themeEditor()->cancelButton().triggerClick();

        pump();
        EXPECT_EQ (content().windows().themeWindow(), nullptr);
        EXPECT_EQ (content().windows().themeEditor(), nullptr);
        EXPECT_EQ (livePalette(), stored);
        EXPECT_EQ (lookAndFeelText (content()), stored[static_cast<size_t> (Slot::texto)]);
        other.tick();
        EXPECT_EQ (lookAndFeelText (other), stored[static_cast<size_t> (Slot::texto)]);
    }
}

// The colour the name field's text is drawn in, as seen: the average of the pixels farthest from the
// field's background (the cores of the glyphs), at twice the size.
juce::Colour drawnTextColour (juce::TextEditor& field)
{
    const auto image = field.createComponentSnapshot (field.getLocalBounds().reduced (4), true, 2.0f);
    const auto background = field.findColour (juce::TextEditor::backgroundColourId);
    const auto distance = [&background] (juce::Colour c) {
        return std::abs (c.getRed() - background.getRed()) + std::abs (c.getGreen() - background.getGreen()) + std::abs (c.getBlue() - background.getBlue());
    };

    std::vector<std::pair<int, juce::Colour>> pixels;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            pixels.emplace_back (distance (image.getPixelAt (x, y)), image.getPixelAt (x, y));

    std::sort (pixels.begin(), pixels.end(), [] (const auto& a, const auto& b) { return a.first > b.first; });
    const size_t ink = std::max<size_t> (1, pixels.size() / 50);
    int r = 0, g = 0, b = 0;

    for (size_t i = 0; i < ink; ++i)
    {
        r += pixels[i].second.getRed();
        g += pixels[i].second.getGreen();
        b += pixels[i].second.getBlue();
    }

    const auto n = static_cast<int> (ink);
    return juce::Colour (static_cast<juce::uint8> (r / n), static_cast<juce::uint8> (g / n), static_cast<juce::uint8> (b / n));
}

bool closeTo (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue()) < 60;
}

// The name set when the editor opens, text typed into it and text after a change of the text role
// are all drawn in the theme's text colour, on dark and light themes alike.
TEST_F (ThemeWindows, TheNameFieldDrawsItsTextInTheThemesTextColour)
{
    struct Case
    {
        const char* name;
        std::function<void()> select;
    };
    const Case cases[] = {
        { "Black glass", [] { selectBaseTheme (BaseTheme::blackGlass); } },
        { "Brushed aluminium", [] { selectBaseTheme (BaseTheme::brushedAluminium); } },
        { "Claro", [] { selectFamilyTheme (5); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.select();
        content().refreshTheme();
        auto& field = openThemeEditor().nameField();
        EXPECT_PRED2 (closeTo, drawnTextColour (field), liveColour (Slot::texto)) << drawnTextColour (field).toDisplayString (false);

        field.setText ({});
        field.insertTextAtCaret ("Typed");
        EXPECT_PRED2 (closeTo, drawnTextColour (field), liveColour (Slot::texto)) << drawnTextColour (field).toDisplayString (false);

        const auto background = field.findColour (juce::TextEditor::backgroundColourId);
        const auto changed = background.getPerceivedBrightness() > 0.5f ? juce::Colour (0xFF8A0F0F) : juce::Colour (0xFFF0C419);
        content().windows().themeEditor()->setRoleColour (static_cast<int> (ColourRole::texto), changed);
        EXPECT_PRED2 (closeTo, drawnTextColour (field), changed) << drawnTextColour (field).toDisplayString (false);
        content().windows().themeEditor()->cancel();
        pump();
    }
}

// Closing the plug-in window while the theme editor is open ends the edit as CANCEL does: the stored
// theme is back in every window, and reopening shows it.
TEST_F (ThemeWindows, ClosingThePluginWindowCancelsAnOpenThemeEditor)
{
    selectFamilyTheme (0);
    const auto stored = livePalette();
    VelmoraAudioProcessor otherProcessor;
    PluginPanel other (otherProcessor);
    other.tick();

    openThemeEditor().setRoleColour (static_cast<int> (ColourRole::texto), juce::Colours::orange);
    ASSERT_NE (livePalette(), stored);
    const int changesBefore = themeChangeCount();

    editor.reset();
    pump();
    EXPECT_EQ (livePalette(), stored);
    EXPECT_GT (themeChangeCount(), changesBefore);
    other.tick();
    EXPECT_EQ (lookAndFeelText (other), stored[static_cast<size_t> (Slot::texto)]);

    openEditor();
    EXPECT_EQ (lookAndFeelText (content()), stored[static_cast<size_t> (Slot::texto)]);
    EXPECT_EQ (themeSelection(), "familia:jade");
}

// An about panel opened over another stays open: the completion of the one it replaced is not its own.
TEST_F (ThemeWindows, AnAboutPanelOpenedOverAnotherStaysOpen)
{
    content().windows().openAboutPanel();
    pump();
    content().windows().openAboutPanel();
    pump (300);

    ASSERT_NE (content().windows().aboutPanel(), nullptr);
    EXPECT_TRUE (content().windows().aboutPanel()->isVisible());
    EXPECT_EQ (visibleDesktopWindows(), 2);
}

// The folder opener leaves nothing of the module running once it returns (the host may unload the
// module at once): no thread, and no child of this process; the opener gets the folder all the same.
std::atomic<int> forksSeenByTheHost { 0 };

// The opener is started without forking the host (no page tables copied, none of the host's
// pthread_atfork handlers run), in a session of its own, with none of the host's files, and
// nothing of the module runs on after the call.
TEST_F (ThemeWindows, TheFolderOpenerLeavesNoThreadOrChildBehind)
{
    static const bool watching = pthread_atfork (
                                     nullptr, [] { ++forksSeenByTheHost; }, nullptr)
        == 0;
    ASSERT_TRUE (watching);

    setFileManagerForTests ({});
    const auto bin = juce::File::createTempFile ("bin");
    bin.createDirectory();
    const auto mark = bin.getChildFile ("opened");
    const auto opener = bin.getChildFile ("xdg-open");
    // Its parent, the folder, its session, and where its open files lead (the shell reading this
    // script keeps it open too).
    opener.replaceWithText ("#!/bin/sh\n{ echo \"$PPID $1\"; cut -d ' ' -f 6 /proc/$$/stat; for f in /proc/$$/fd/*; do readlink \"$f\"; done; } > '"
                                + mark.getFullPathName() + ".part'; mv '" + mark.getFullPathName() + ".part' '" + mark.getFullPathName() + "'\nsleep 3\n",
                            false, false, "\n");
    opener.setExecutePermission (true);
    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    setenv ("PATH", (bin.getFullPathName() + ":" + path).toRawUTF8(), 1);

    // A file of the host's, open without close-on-exec: the opener must not get it.
    const auto hostFile = bin.getChildFile ("host-file");
    hostFile.replaceWithText ("the host's");
    const int hostDescriptor = open (hostFile.getFullPathName().toRawUTF8(), O_RDONLY);

    const auto threads = [] { return juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false).size(); };
    const int before = threads(), forksBefore = forksSeenByTheHost;
    const auto folder = themesFolder();
    folder.createDirectory();
    openInFileManager (folder);
    EXPECT_EQ (threads(), before);
    EXPECT_EQ (forksSeenByTheHost, forksBefore) << "the host was forked";
    setenv ("PATH", path.toRawUTF8(), 1);

    for (int waited = 0; waited < 5000 && ! mark.existsAsFile(); waited += 50)
        juce::Thread::sleep (50);

    const auto lines = juce::StringArray::fromLines (mark.loadFileAsString().trim());
    ASSERT_GE (lines.size(), 5) << mark.loadFileAsString();
    const auto opened = juce::StringArray::fromTokens (lines[0], " ", "");
    EXPECT_EQ (opened[1], folder.getFullPathName());
    EXPECT_NE (opened[0].getIntValue(), static_cast<int> (getpid()));
    EXPECT_NE (lines[1].getIntValue(), static_cast<int> (getsid (0)));

    for (int i = 2; i < lines.size(); ++i)
        EXPECT_TRUE (lines[i].isEmpty() || lines[i] == "/dev/null" || lines[i] == opener.getFullPathName() || lines[i] == mark.getFullPathName() + ".part")
            << lines[i];

    EXPECT_EQ (lines.indexOf (hostFile.getFullPathName()), -1);
    close (hostDescriptor);
    bin.deleteRecursively();
}

TEST_F (ThemeWindows, SavingWritesTheCleanedNameSelectsItAndASecondSaveOverwrites)
{
    auto& first = openThemeEditor();
    first.setRoleColour (static_cast<int> (ColourRole::acento), juce::Colour (0xFF102030));
    first.nameField().setText ("  a/b:c.  ");
    first.saveButton().triggerClick();
    pump();

    const auto file = themesFolder().getChildFile ("abc.tstema");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (themeSelection(), "abc.tstema");
    EXPECT_EQ (content().windows().themeWindow(), nullptr);
    EXPECT_EQ (readThemeFile (file)->name, "abc");
    EXPECT_EQ ((*readThemeFile (file))[ColourRole::acento], juce::Colour (0xFF102030));

    auto& second = openThemeEditor();
    EXPECT_EQ (second.nameField().getText(), "abc");
    second.setRoleColour (static_cast<int> (ColourRole::acento), juce::Colour (0xFF405060));
    second.saveButton().triggerClick();
    pump();

    EXPECT_EQ (themesFolder().findChildFiles (juce::File::findFiles, false, "*.tstema").size(), 1);
    EXPECT_EQ ((*readThemeFile (file))[ColourRole::acento], juce::Colour (0xFF405060));
}

TEST_F (ThemeWindows, ANameBeginningWithATildeIsSavedInTheThemesFolderAndComesBackOnCancel)
{
    // The framework reads a path that begins with "~" as one from a home folder: a theme of such a
    // name is still saved in the themes folder, chosen, and what CANCEL brings back.
    auto& themeEditor = openThemeEditor();
    themeEditor.setRoleColour (static_cast<int> (ColourRole::acento), juce::Colour (0xFF102030));
    themeEditor.nameField().setText ("~lead");
    themeEditor.saveButton().triggerClick();
    pump();

    ASSERT_TRUE (themesFolder().getChildFile ("./~lead.tstema").existsAsFile());
    EXPECT_EQ (themeSelection(), "~lead.tstema");
    EXPECT_EQ (content().windows().themeWindow(), nullptr);
    const auto saved = livePalette();
    EXPECT_EQ (saved[static_cast<size_t> (Slot::acento)], juce::Colour (0xFF102030));

    openThemeEditor().setRoleColour (static_cast<int> (ColourRole::texto), juce::Colours::orange);
    content().windows().themeEditor()->cancelButton().triggerClick();
    pump();
    EXPECT_EQ (themeSelection(), "~lead.tstema");
    EXPECT_EQ (livePalette(), saved);
}

TEST_F (ThemeWindows, AFailedSaveWarnsAndKeepsTheEditorOpen)
{
    // The tests run as root, for whom a read-only folder is still writable: a file standing where
    // the themes folder should be makes the save fail instead.
    themesFolder().getParentDirectory().createDirectory();
    themesFolder().replaceWithText ("not a folder");

    auto& themeEditor = openThemeEditor();
    themeEditor.setRoleColour (static_cast<int> (ColourRole::fondo), juce::Colour (0xFF223344));
    themeEditor.saveButton().triggerClick();
    pump();

    auto* warning = desktopWindowOfType<juce::AlertWindow>();
    ASSERT_NE (warning, nullptr);
    EXPECT_EQ (warning->getName(), "Theme");
    EXPECT_TRUE (warning->getDescription().endsWith ("The theme could not be saved."));
    EXPECT_EQ (buttonTexts (*warning).joinIntoString ("|"), "OK");

    EXPECT_NE (content().windows().themeWindow(), nullptr);
    EXPECT_EQ (content().windows().themeEditor()->getPalette()[ColourRole::fondo], juce::Colour (0xFF223344));
    EXPECT_TRUE (themeSelection().isEmpty());

    warning->triggerButtonClick ("OK");
    pump();
}

TEST_F (ThemeWindows, ANewThemeWhileOneIsOpenStartsFromTheColoursShown)
{
    auto& first = openThemeEditor();
    first.setRoleColour (static_cast<int> (ColourRole::panel), juce::Colour (0xFF654321));
    juce::Component::SafePointer<roz::VentanaTema> firstWindow (content().windows().themeWindow());

    ASSERT_NE (openMenuThroughTheAboutPanel(), nullptr);
    pickFromMenu (9); // "New theme from these colours..."

    ASSERT_NE (content().windows().themeWindow(), nullptr);
    EXPECT_EQ (firstWindow.getComponent(), nullptr); // replaced, not cancelled
    EXPECT_EQ (content().windows().themeEditor()->getPalette()[ColourRole::panel], juce::Colour (0xFF654321));
    EXPECT_EQ (visibleDesktopWindows(), 2); // the plug-in window and one theme window
}

TEST_F (ThemeWindows, TheThemeWindowStandsBesideThePluginWindowWhereThereIsRoom)
{
    const juce::Point<int> size (440, 300);
    struct Case
    {
        const char* name;
        juce::Rectangle<int> plugin, userArea, expected;
    };
    const Case cases[] = {
        { "large screen: on the right, bottoms aligned", { 100, 100, 640, 360 }, { 0, 0, 2560, 1440 }, { 748, 160, 440, 300 } },
        { "no room on the right: on the left", { 1200, 100, 640, 360 }, { 0, 0, 1920, 1080 }, { 752, 160, 440, 300 } },
        { "room on neither side: over the bottom-right corner", { 100, 100, 1280, 720 }, { 0, 0, 1400, 900 }, { 930, 510, 440, 300 } },
        { "kept inside the user area", { 0, 0, 1280, 720 }, { 0, 0, 1300, 280 }, { 830, 0, 440, 280 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (roz::placeThemeWindow (c.plugin, size, c.userArea), c.expected) << c.name;

    // The real window, beside the real plug-in window, titled after the plug-in.
    openThemeEditor();
    auto* window = content().windows().themeWindow();
    EXPECT_EQ (window->getName(), "Velmora");
    EXPECT_TRUE (window->isAlwaysOnTop());
    EXPECT_EQ (window->getScreenBounds().getX(), editor->getScreenBounds().getRight() + 8);
    EXPECT_EQ (window->getScreenBounds().getBottom(), editor->getScreenBounds().getBottom());

    // Its background comes from the editor's card.
    pump (400);
    EXPECT_EQ (window->getBackgroundColour(), liveColour (Slot::panel));
}

TEST_F (ThemeWindows, ClosingThePluginWindowWithAnythingOpenLeavesNothingBehind)
{
    const std::function<void()> openings[] = {
        [this] { content().windows().openAboutPanel(); },
        [this] { openMenuThroughTheAboutPanel(); },
        [this] { openThemeEditor(); },
        [this] {
            openThemeEditor();
            openPicker (3);
        },
    };

    for (size_t i = 0; i < std::size (openings); ++i)
    {
        SCOPED_TRACE (i);
        openings[i]();
        pump();
        ASSERT_GT (visibleDesktopWindows(), 1);

        editor.reset();
        pump (400);
        EXPECT_EQ (visibleDesktopWindows(), 0);
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

        openEditor();
    }
}
