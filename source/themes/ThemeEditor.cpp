/*
 * Lets the user build a theme of eight colours with the whole interface as the preview. The
 * constructor copies the live colours into a working palette; each swatch opens a picker, whose
 * colours come back through setRoleColour into that palette and on to the live colours. Nothing is
 * stored until save writes the file and selects it, which is why cancel only has to load the
 * stored choice again. Both ways out end in onClose, where the opener may take the editor away.
 */
#include "ThemeEditor.h"
#include "LivePicker.h"
#include "ThemeFiles.h"
#include "CurrentTheme.h"
#include "ThemesFolder.h"
#include "prefs/LanguageChoice.h"
#include "UiFont.h"
#include "WineDisplay.h"

namespace velmora
{

namespace
{

    void drawLeft (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area) { g.drawText (text, area, juce::Justification::centredLeft, true); }
}

ThemeEditor::Swatch::Swatch()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setRepaintsOnMouseActivity (true);
    setWantsKeyboardFocus (true);
}

ThemeEditor::Swatch::~Swatch() = default;

void ThemeEditor::Swatch::mouseUp (const juce::MouseEvent& event)
{
    // JUCE sends the release to the component that was pressed, wherever the pointer is by then;
    // the bounds test lets the user call off a click by dragging away.
    if (onClick && getLocalBounds().contains (event.getPosition()))
        onClick();
}

bool ThemeEditor::Swatch::keyPressed (const juce::KeyPress& key)
{
    // Returning false passes the key on to the parent, so keys the swatch has no use for still
    // work there.
    if (! onClick || ! (key == juce::KeyPress::returnKey || key == juce::KeyPress::spaceKey))
        return false;

    onClick();
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> ThemeEditor::Swatch::createAccessibilityHandler()
{
    // A screen reader's press arrives through neither mouseUp nor keyPressed, so it needs its own
    // way to onClick.
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::button,
                                                         juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [this] {
                                                             if (onClick)
                                                                 onClick();
                                                         }));
}

void ThemeEditor::Swatch::paint (juce::Graphics& g)
{
    // Drawn one pixel in, so that the outline, centred on the plate's edge, is not clipped.
    const auto plate = getLocalBounds().toFloat().reduced (1.0f);
    g.setColour (colour);
    g.fillRoundedRectangle (plate, 3.0f);
    g.setColour (liveColour (Slot::texto).withAlpha (static_cast<juce::uint8> (isMouseOver() ? 230 : 89)));
    g.drawRoundedRectangle (plate, 3.0f, 1.0f);
}

juce::String ThemeEditor::defaultName() { return inLanguage ("Mi tema", "My theme"); }

ThemeEditor::ThemeEditor() : palette (currentAsThemePalette())
{
    for (int role = 0; role < colourRoleCount; ++role)
    {
        auto& s = swatch (role);
        s.colour = palette.colours[static_cast<size_t> (role)];
        s.onClick = [this, role] { openPicker (role); };
        s.setExplicitFocusOrder (role + 1); // the roles in their order: the left column, then the right
        describeSwatch (role);
        addAndMakeVisible (s);
    }

    name.setFont (uiFont (13.0f));
    name.setInputRestrictions (ThemeFiles::maximumNameLength);
    name.setTitle (inLanguage ("Nombre del tema", "Theme name"));
    name.setExplicitFocusOrder (colourRoleCount + 1);
    name.setText (palette.name.isNotEmpty() ? palette.name : defaultName(), juce::dontSendNotification);
    addAndMakeVisible (name);

    saveTheme.setButtonText (inLanguage ("GUARDAR", "SAVE"));
    cancelTheme.setButtonText (inLanguage ("CANCELAR", "CANCEL"));
    folder.setButtonText (inLanguage ("CARPETA", "FOLDER"));
    saveTheme.setToggleState (true, juce::dontSendNotification); // drawn as the button that matters
    saveTheme.onClick = [this] { save(); };
    cancelTheme.onClick = [this] { cancel(); };
    folder.onClick = [this] { openThemesFolder(); };

    for (auto* b : { &folder, &cancelTheme, &saveTheme })
    {
        // The three share one focus number; JUCE settles equal numbers by position, which here
        // gives folder, cancel, save from left to right.
        b->setExplicitFocusOrder (colourRoleCount + 2);
        addAndMakeVisible (b);
    }

    setTitle (inLanguage ("Tema propio", "Custom theme"));
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    setSize (width, height);
}

ThemeEditor::~ThemeEditor()
{
    // A picker left open would outlive the theme it edits.
    if (pickerBox != nullptr)
        pickerBox->dismiss();
}

void ThemeEditor::describeSwatch (int role)
{
    auto& s = swatch (role);
    s.setTitle (roleLabel (role, isEnglish()) + ", #" + s.colour.toDisplayString (false));

    // There is no handler until the swatch is in a window, as when the constructor calls this.
    // Later, the event tells a screen reader that the colour in the title has changed.
    if (auto* handler = s.getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::titleChanged);
}

// Two columns of four, used both to place the swatches and to paint their labels, so the two stay
// in line. Role 5 is column 1, row 1: x = 20 + 210 = 230, y = 50 + 36 = 86.
juce::Rectangle<int> ThemeEditor::swatchBounds (int role) const noexcept
{
    // Background, panel, plates and accent on the left; highlight, text, labels, secondary on the right.
    return { 20 + 210 * (role / 4), 50 + 36 * (role % 4), 44, 26 };
}

void ThemeEditor::resized()
{
    for (int role = 0; role < colourRoleCount; ++role)
        swatch (role).setBounds (swatchBounds (role));

    // paint draws the NAME label at the same height, 206, and the folder note just below at 232;
    // move them together.
    name.setBounds (100, 206, 320, 24);
    folder.setBounds (156, 256, 84, 26);
    cancelTheme.setBounds (246, 256, 84, 26);
    saveTheme.setBounds (336, 256, 84, 26);
}

void ThemeEditor::lookAndFeelChanged()
{
    // The field keeps the colour each piece of text had when it was typed or set: the name set
    // before this look and feel was attached, and everything typed before a change of the text
    // role, takes the colour of now.
    name.applyColourToAllText (name.findColour (juce::TextEditor::textColourId), false);
}

void ThemeEditor::paint (juce::Graphics& g)
{
    const bool english = isEnglish();
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (liveColour (Slot::panel));
    g.fillRoundedRectangle (bounds, 6.0f);
    g.setColour (liveColour (Slot::placa));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 6.0f, 1.0f);

    g.setColour (liveColour (Slot::texto));
    g.setFont (uiFont (15.0f));
    drawLeft (g, inLanguage ("TEMA PROPIO", "CUSTOM THEME"), { 20, 14, 300, 20 });

    g.setColour (liveColour (Slot::rotulos));
    g.setFont (uiFont (11.0f));

    for (int role = 0; role < colourRoleCount; ++role)
    {
        const auto s = swatchBounds (role);
        drawLeft (g, roleLabel (role, english), { s.getRight() + 10, s.getY(), 140, s.getHeight() });
    }

    drawLeft (g, inLanguage ("NOMBRE", "NAME"), { 20, 206, 80, 24 });
    g.setFont (uiFont (10.0f));
    drawLeft (g, inLanguage ("Se guarda en Documentos/Torresonante/Temas", "Saved in Documents/Torresonante/Temas"), { 100, 232, 320, 16 });
}

void ThemeEditor::setRoleColour (int role, juce::Colour colour)
{
    if (role < 0 || role >= colourRoleCount)
        return;

    const auto opaque = colour.withAlpha (static_cast<juce::uint8> (0xFF));
    palette.colours[static_cast<size_t> (role)] = opaque;
    swatch (role).colour = opaque;
    swatch (role).repaint();
    describeSwatch (role);

    // The colours go live before onChange, so that the opener refreshes its panel with the new
    // ones. The choice and the change count stay as they are.
    applyThemePalette (palette);

    if (onChange)
        onChange();

    repaint();
}

void ThemeEditor::openPicker (int role)
{
    // The call-out box has a life of its own and may call back after the editor has gone; the safe
    // pointer is null by then and the colour is dropped.
    auto picker = std::make_unique<LivePicker> ([editor = juce::Component::SafePointer<ThemeEditor> (this), role] (juce::Colour c) {
        if (editor != nullptr)
            editor->setRoleColour (role, c);
    });

    // Set without notification, or merely opening the picker would count as a colour change.
    picker->setCurrentColour (palette.colours[static_cast<size_t> (role)], juce::dontSendNotification);
    if (pickerBox != nullptr)
        pickerBox->dismiss();

    // The box owns the picker and deletes itself when dismissed, so pickerBox only watches it and
    // turns null. With no parent component the box sits on the desktop, hence screen bounds.
    pickerBox = &juce::CallOutBox::launchAsynchronously (std::move (picker), swatch (role).getScreenBounds(), nullptr);
    wine::prepareWindow (*pickerBox);
}

void ThemeEditor::save()
{
    auto themeName = cleanThemeName (name.getText());

    if (themeName.isEmpty())
        themeName = defaultName();

    palette.name = themeName;
    const auto file = themeFileNamed (themeName + ThemeFiles::extension);

    // The file has to be written first, because selectCustomTheme reads it back. If either step
    // fails the editor stays open with its colours still live.
    if (writeThemeFile (palette, file) && selectCustomTheme (file))
    {
        // onClose may destroy this editor, so no member is used after it.
        if (onClose)
            onClose();

        return;
    }

    // With a callback, never a modal loop: without one, JUCE 8 runs the box to its end right here
    // wherever modal loops are allowed, and the message thread waits on the user.
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, inLanguage ("Tema", "Theme"),
                                            inLanguage ("No se pudo guardar el tema.", "The theme could not be saved."), {}, nullptr,
                                            juce::ModalCallbackFunction::create ([] (int) {}));
}

void ThemeEditor::cancel()
{
    loadThemeAtStart();

    if (onClose)
        onClose();
}

// The namespace is needed: without it the method would call itself for ever.
void ThemeEditor::openThemesFolder() { velmora::openThemesFolder(); }

} // namespace velmora
