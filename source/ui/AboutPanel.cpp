/*
 * Composes the about text and wraps it in an alert window that the caller shows and owns; the
 * language is read at creation, so an open panel keeps its wording.
 */
#include "AboutPanel.h"
#include "prefs/LanguageChoice.h"

namespace velmora
{

juce::String aboutMessage()
{
    // The accented text goes through CharPointer_UTF8 because a juce::String built from a plain
    // char pointer expects ASCII.
    const auto description = isEnglish() ? juce::String ("VU, PPM and LUFS meter with true peak and hold. It never touches the audio.")
                                         : juce::String (juce::CharPointer_UTF8 ("Medidor VU, PPM y LUFS con true peak y retenci\xc3\xb3n. No toca el audio."));

    return juce::String (VELMORA_PRODUCT_NAME) + " " + VELMORA_VERSION + juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  ")) + VELMORA_COMPANY_NAME + "\n\n"
        + description;
}

std::unique_ptr<juce::AlertWindow> createAboutPanel (juce::Component& associated, juce::LookAndFeel& lookAndFeel)
{
    const bool english = isEnglish();
    auto window = std::make_unique<juce::AlertWindow> (VELMORA_PRODUCT_NAME, aboutMessage(), juce::MessageBoxIconType::NoIcon, &associated);
    // The window does not own the look and feel, so the caller must keep it alive for as long as
    // the window uses it.
    window->setLookAndFeel (&lookAndFeel);
    window->addButton (english ? "Themes" : "Temas", aboutPanelThemes);
    window->addButton (english ? "Close" : "Cerrar", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    return window;
}

} // namespace velmora
