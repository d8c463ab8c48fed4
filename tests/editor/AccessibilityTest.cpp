// What a screen reader meets in the window: every control and reading named in the language in
// force, the readings' values following a known signal a few times a second, overs announced
// once, and Tab in reading order. Read through the framework's accessibility handlers.

#include "EditorFixture.h"
#include "themes/ThemeEditor.h"
#include "ui/ReadingElement.h"

#include <thread>

using namespace velmora;
using namespace velmora::test;

namespace
{
using Role = juce::AccessibilityRole;

struct Element
{
    int depth;
    Role role;
    juce::String title, help, value;
};

void collect (const juce::AccessibilityHandler& handler, int depth, std::vector<Element>& out)
{
    for (auto* child : handler.getChildren())
    {
        auto* value = child->getValueInterface();
        out.push_back ({ depth, child->getRole(), child->getTitle(), child->getHelp(), value != nullptr ? value->getCurrentValueAsString() : juce::String() });
        collect (*child, depth + 1, out);
    }
}

/** What a screen reader finds in the window, depth first. */
std::vector<Element> elementsOf (juce::Component& window)
{
    std::vector<Element> elements;
    collect (*window.getAccessibilityHandler(), 0, elements);
    return elements;
}

juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

/** One expected element: its place in the tree, role and title, and how its help begins, in
    English and in Spanish. */
struct Expected
{
    int depth;
    Role role;
    const char *english, *spanish;
    const char *englishHelp = "", *spanishHelp = "";
};

// The title bar, the same in every mode.
const std::vector<Expected> titleBar = {
    { 0, Role::button, "About Velmora", "Acerca de Velmora", "About Velmora", "Acerca de Velmora" },
    { 0, Role::group, "Meter", "Medidor" },
    { 1, Role::radioButton, "VU", "VU", "Meter mode:", "Modo de medida:" },
    { 1, Role::radioButton, "PPM", "PPM", "Meter mode:", "Modo de medida:" },
    { 1, Role::radioButton, "LUFS", "LUFS", "Meter mode:", "Modo de medida:" },
    { 0, Role::button, "Language: English", "Idioma: espa\xc3\xb1ol", "Language:", "Idioma:" },
    { 0, Role::toggleButton, "Tooltips", "Ayudas emergentes", "Tooltips:", "Ayudas emergentes:" },
};

const std::vector<Expected> holdRow (const char* english, const char* spanish, const char* englishHelp, const char* spanishHelp)
{
    return { { 0, Role::group, english, spanish },
             { 1, Role::radioButton, "Off", "Apagado", englishHelp, spanishHelp },
             { 1, Role::radioButton, "1 s", "1 s", englishHelp, spanishHelp },
             { 1, Role::radioButton, "2 s", "2 s", englishHelp, spanishHelp },
             { 1, Role::radioButton, "3 s", "3 s", englishHelp, spanishHelp } };
}

const std::vector<Expected> needlesRow = {
    { 0, Role::group, "Needles", "Agujas" },
    { 1, Role::radioButton, "Stereo", "Est\xc3\xa9reo", "STEREO:", "STEREO:" },
    { 1, Role::radioButton, "Mono", "Mono", "STEREO:", "STEREO:" },
};

std::vector<Expected> join (std::initializer_list<std::vector<Expected>> parts)
{
    std::vector<Expected> all;
    for (const auto& p : parts)
        all.insert (all.end(), p.begin(), p.end());
    return all;
}

std::vector<Expected> twoFaces (const char* left, const char* izquierdo, const char* right, const char* derecho)
{
    return { { 0, Role::staticText, left, izquierdo },
             { 0, Role::staticText, right, derecho },
             { 0, Role::staticText, "Left true peak", "True peak izquierdo" },
             { 0, Role::staticText, "Right true peak", "True peak derecho" } };
}

class ScreenReader : public EditorFixture
{
protected:
    void expectElements (const std::vector<Expected>& expected, bool english)
    {
        const auto found = elementsOf (*openWindow);
        juce::StringArray titles;
        for (const auto& e : found)
            titles.add (juce::String (e.depth) + " " + juce::String ((int)e.role) + " " + e.title);
        ASSERT_EQ (found.size(), expected.size()) << titles.joinIntoString (" | ");

        for (size_t i = 0; i < found.size(); ++i)
        {
            const auto& e = expected[i];
            SCOPED_TRACE (testing::Message() << "element " << i << ": " << found[i].title);
            EXPECT_EQ (found[i].depth, e.depth);
            EXPECT_EQ (found[i].role, e.role);
            EXPECT_EQ (found[i].title, utf8 (english ? e.english : e.spanish));
            EXPECT_TRUE (found[i].help.startsWith (utf8 (english ? e.englishHelp : e.spanishHelp))) << found[i].help;
            EXPECT_FALSE (found[i].help.containsChar (0x1f)); // one language, never both
        }
    }

    /** The value of the element with this title; fails when there is none. */
    juce::String valueOf (const juce::String& title)
    {
        for (const auto& e : elementsOf (*openWindow))
            if (e.title == title)
                return e.value;

        ADD_FAILURE() << "no element " << title;
        return {};
    }

    void press (juce::AccessibilityHandler& handler)
    {
        handler.getActions().invoke (juce::AccessibilityActionType::press);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
};
} // namespace

TEST_F (ScreenReader, EveryControlAndReadingIsNamedInTheLanguageInForceAndFollowsASwitchAtOnce)
{
    struct Mode
    {
        int meter, ppmType;
        const char* window;
        std::vector<Expected> expected;
    };
    const Mode modes[] = {
        { 0, 0, "Velmora, VU",
          join ({ titleBar,
                  twoFaces ("Left VU", "VU izquierdo", "Right VU", "VU derecho"),
                  { { 0, Role::slider, "VU calibration", "Calibraci\xc3\xb3n del VU", "VU calibration:", "Calibraci\xc3\xb3n del VU:" } },
                  holdRow ("Hold", "Retenci\xc3\xb3n", "Hold:", "Retenci\xc3\xb3n:"),
                  needlesRow }) },
        { 1, 2, "Velmora, PPM",
          join ({ titleBar,
                  twoFaces ("Left PPM DIN", "PPM DIN izquierdo", "Right PPM DIN", "PPM DIN derecho"),
                  { { 0, Role::group, "PPM scale", "Escala del PPM" },
                    { 1, Role::radioButton, "EBU", "EBU", "PPM type:", "Tipo de PPM:" },
                    { 1, Role::radioButton, "BBC", "BBC", "PPM type:", "Tipo de PPM:" },
                    { 1, Role::radioButton, "DIN", "DIN", "PPM type:", "Tipo de PPM:" },
                    { 0, Role::slider, "PPM alignment", "Alineaci\xc3\xb3n del PPM", "PPM alignment:", "Alineaci\xc3\xb3n del PPM:" } },
                  holdRow ("Hold", "Retenci\xc3\xb3n", "Hold:", "Retenci\xc3\xb3n:"),
                  needlesRow }) },
        { 2, 0, "Velmora, LUFS",
          join ({ titleBar,
                  { { 0, Role::staticText, "Short-term loudness", "Sonoridad a corto plazo" },
                    { 0, Role::staticText, "Short-term loudness", "Sonoridad a corto plazo" },
                    { 0, Role::staticText, "Integrated loudness", "Sonoridad integrada" },
                    { 0, Role::staticText, "Momentary loudness", "Sonoridad moment\xc3\xa1nea" },
                    { 0, Role::staticText, "True peak", "True peak" },
                    { 0, Role::toggleButton, "Short-term", "Corto plazo", "Short-term loudness needle", "Aguja de la sonoridad a corto plazo" },
                    { 0, Role::toggleButton, "Momentary", "Moment\xc3\xa1neo", "Momentary loudness needle", "Aguja de la sonoridad moment" },
                    { 0, Role::toggleButton, "Integrated", "Integrado", "Integrated loudness needle", "Aguja de la sonoridad integrada" },
                    { 0, Role::button, "Reset", "Reiniciar", "", "" } },
                  holdRow ("True peak hold", "Retenci\xc3\xb3n del true peak", "Hold of the true peak", "Retenci\xc3\xb3n del n\xc3\xbamero de true peak") }) },
    };

    for (const auto& mode : modes)
    {
        SCOPED_TRACE (mode.window);
        useLanguageForThisProcess (true);
        prepareMode (mode.meter, mode.ppmType);
        openEditor();
        tick();
        EXPECT_EQ (openWindow->getAccessibilityHandler()->getTitle(), mode.window);

        {
            SCOPED_TRACE ("English");
            expectElements (mode.expected, true);
        }

        // The language button, pressed as a screen reader presses it, renames everything at once.
        press (*openWindow->getContent().findButton (VelmoraContent::ButtonGroup::other, "EN")->getAccessibilityHandler());
        tick();
        SCOPED_TRACE ("Spanish");
        expectElements (mode.expected, false);
    }
}

TEST_F (ScreenReader, ReadingsSayWhatTheMeterReadsForAKnownSignal)
{
    openEditor();
    tick();
    EXPECT_EQ (valueOf ("Left VU"), "minus infinity VU, held minus infinity VU");

    // Left at the calibration level, right 6 dB under it: 0 VU and -6 VU (held there by the hold);
    // true peaks at the sine's peaks.
    play (3.0, dbfs (-18.0), dbfs (-24.0));
    EXPECT_EQ (valueOf ("Left VU"), "0.0 VU, held 0.0 VU");
    EXPECT_EQ (valueOf ("Right VU"), "-6.0 VU, held -6.0 VU");
    EXPECT_EQ (valueOf ("Left true peak"), "-18.0 dBTP");
    EXPECT_EQ (valueOf ("Right true peak"), "-24.0 dBTP");

    // The DIN scale reads the alignment level 9 dB under its 0.
    setParameter ("meter", 1.0f);
    setParameter ("ppm_type", 2.0f);
    play (3.0, dbfs (-18.0));
    EXPECT_EQ (valueOf ("Left PPM DIN"), "-9.0 dB, held -9.0 dB");

    // With the hold off, the face says its level alone.
    setParameter ("ppm_hold", 0.0f);
    play (0.5, dbfs (-18.0));
    EXPECT_EQ (valueOf ("Right PPM DIN"), "-9.0 dB");

    // Loudness: nothing to read before the first 400 ms, then a 1 kHz sine 18 dB under full scale
    // in both channels reads -18.0 LUFS (each channel 3 dB under its peak level, two channels 3 dB more).
    prepareMode (2, 0);
    openEditor();
    tick();
    EXPECT_EQ (valueOf ("Integrated loudness"), "no value");
    play (3.5, dbfs (-18.0));
    EXPECT_EQ (valueOf ("Short-term loudness"), "-18.0 LUFS");
    EXPECT_EQ (valueOf ("Integrated loudness"), "-18.0 LUFS");
    EXPECT_EQ (valueOf ("Momentary loudness"), "-18.0 LUFS");
    EXPECT_EQ (valueOf ("True peak"), "-18.0 dBTP");

    // A mono signal above full scale, 19.6 dB over the calibration: the true peak is over, and says so.
    prepare (1);
    setParameter ("meter", 0.0f);
    openEditor();
    play (1.0, 1.2);
    EXPECT_EQ (panel().readings().face (0).value(), "+19.6 VU");
    EXPECT_EQ (valueOf ("Level"), "+19.6 VU");
    EXPECT_EQ (valueOf ("True peak"), "+1.6 dBTP, over");
}

TEST_F (ScreenReader, ValuesChangeAFewTimesASecondOnlyWhenTheirTextChangesAndOnlyOnTheMessageThread)
{
    openEditor();
    auto& left = openWindow->getContent().readings().face (0);
    int published = 0;
    bool offMessageThread = false;
    left.onPublish = [&] {
        ++published;
        offMessageThread = offMessageThread || ! juce::MessageManager::existsAndIsCurrentThread();
    };

    // A steady tone: once the needle has settled its text stays, and nothing is published.
    play (3.0, dbfs (-18.0));
    published = 0;
    play (5.0, dbfs (-18.0));
    EXPECT_EQ (published, 0);

    // A level that moves all the time: at most four values a second.
    for (int i = 0; i < 300; ++i)
        play (tickSeconds, dbfs (-30.0 + 20.0 * (i % 60) / 60.0));

    EXPECT_GT (published, 5);
    EXPECT_LE (published, static_cast<int> (300 * tickSeconds / SpokenReadings::secondsBetweenUpdates) + 1);

    // The audio thread plays on while the window ticks: every value is still published here.
    std::atomic<bool> playing { true };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 768);
        juce::MidiBuffer midi;
        for (int block = 0; playing.load(); ++block)
        {
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                for (int c = 0; c < 2; ++c)
                    buffer.setSample (c, n, (block % 8 < 4 ? 0.5f : 0.05f) * std::sin (0.13f * static_cast<float> (n)));
            processor->processBlock (buffer, midi);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    published = 0;
    for (int i = 0; i < 200; ++i)
    {
        tick();
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    playing = false;
    audio.join();
    EXPECT_GT (published, 0);
    EXPECT_FALSE (offMessageThread);
}

TEST_F (ScreenReader, AnOverIsAnnouncedOnceWhenItLights)
{
    openEditor();
    juce::StringArray said;
    openWindow->getContent().readings().announce = [&] (const juce::String& text) { said.add (text); };

    play (2.0, 1.2, 0.5); // the left channel over for two seconds
    ASSERT_EQ (said.size(), 1);
    EXPECT_EQ (said[0], "Left true peak: +1.6 dBTP, over");

    play (3.0, 0.0); // the hold lets go
    play (0.5, 0.5, 1.2); // a new over, on the right
    ASSERT_EQ (said.size(), 2);
    EXPECT_EQ (said[1], "Right true peak: +1.6 dBTP, over");
}

TEST_F (ScreenReader, TabGoesThroughTheWindowInReadingOrderAndOperatesItsControls)
{
    prepareMode (1, 0);
    openEditor();
    tick();

    juce::StringArray order;
    for (auto* c : juce::KeyboardFocusTraverser().getAllComponents (openWindow.get()))
        order.add (c->getTitle());

    EXPECT_EQ (order.joinIntoString ("|"),
               "About Velmora|VU|PPM|LUFS|Language: English|Tooltips|Left PPM EBU|Right PPM EBU|Left true peak|Right true peak|"
               "EBU|BBC|DIN|PPM alignment|Off|1 s|2 s|3 s|Stereo|Mono");

    // Return on a focused choice sets it; the arrow keys turn a focused knob by its step.
    auto& bbc = *openWindow->getContent().findButton (VelmoraContent::ButtonGroup::ppmType, "BBC");
    EXPECT_TRUE (static_cast<juce::Component&> (bbc).keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (processor->parameters.getRawParameterValue ("ppm_type")->load(), 1.0f);

    auto& alignment = openWindow->getContent().strip().alignmentDial();
    EXPECT_TRUE (static_cast<juce::Component&> (alignment).keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (processor->parameters.getRawParameterValue ("ppm_cal")->load(), -17.0f);
    EXPECT_EQ (alignment.getAccessibilityHandler()->getValueInterface()->getCurrentValueAsString(), "-17 dBFS");
}

TEST_F (ScreenReader, TheThemeEditorNamesEachSwatchByItsRoleAndColour)
{
    for (const bool english : { true, false })
    {
        SCOPED_TRACE (english ? "English" : "Spanish");
        useLanguageForThisProcess (english);
        ThemeEditor themeEditor;
        themeEditor.addToDesktop (0); // handlers exist for what is on a screen
        auto& accent = themeEditor.swatch (3);

        themeEditor.setRoleColour (3, juce::Colour (0xFFE0A030u));
        EXPECT_EQ (accent.getAccessibilityHandler()->getTitle(), english ? "Accent, #E0A030" : "Acento, #E0A030");
        EXPECT_EQ (accent.getAccessibilityHandler()->getRole(), Role::button);
        EXPECT_EQ (themeEditor.nameField().getAccessibilityHandler()->getTitle(), english ? "Theme name" : "Nombre del tema");
        EXPECT_EQ (themeEditor.saveButton().getAccessibilityHandler()->getTitle(), english ? "SAVE" : "GUARDAR");

        // Return on a focused swatch opens its picker, as a click does.
        int opened = 0;
        accent.onClick = [&] { ++opened; };
        EXPECT_TRUE (accent.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        accent.getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press);
        EXPECT_EQ (opened, 2);
    }
}

TEST_F (ScreenReader, TheAboutPanelIsADialogWithItsButtonsInTheLanguageInForce)
{
    for (const bool english : { true, false })
    {
        SCOPED_TRACE (english ? "English" : "Spanish");
        useLanguageForThisProcess (english);
        prepare (2);
        openEditor();
        panel().windows().openAboutPanel();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        auto* about = panel().windows().aboutPanel();
        ASSERT_NE (about, nullptr);
        EXPECT_EQ (about->getAccessibilityHandler()->getRole(), Role::dialogWindow);
        EXPECT_EQ (about->getAccessibilityHandler()->getTitle(), "Velmora");

        juce::StringArray buttons;
        for (const auto& e : elementsOf (*about))
            if (e.role == Role::button)
                buttons.add (e.title);

        EXPECT_EQ (buttons.joinIntoString ("|"), english ? "Themes|Close" : "Temas|Cerrar");
    }
}
