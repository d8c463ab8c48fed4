// The window: its remembered size, its scaling, the strip layouts, the single-face rule, and the
// window open while an audio thread plays.

#include "host/ProcessorPanel.h"
#include "EditorFixture.h"
#include "editor/Readouts.h"
#include "ui/LangTooltipWindow.h"
#include "ui/TitleButton.h"
#include "ui/VelmoraLookAndFeel.h"
#include "themes/CurrentTheme.h"
#include "support/Signals.h"
#include "support/Pictures.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <thread>

using namespace velmora;
using namespace velmora::test;

namespace
{
using EditorWindow = EditorFixture;
using Group = VelmoraContent::ButtonGroup;

// The content keeps its own 640 x 360 coordinates and is stretched by a transform, so the
// horizontal factor of that transform is the scale: a window 960 wide gives 1.5.
float contentScale (VelmoraEditor& editor) { return editor.getContent().getTransform().mat00; }

/** Where a control sits on the panel, whether the panel or one of its rows of buttons holds it. */
juce::Rectangle<int> onPanel (juce::Component& control)
{
    // The control has to sit somewhere inside a VelmoraContent, because the pointer found here is
    // used without a check.
    auto* panel = control.findParentComponentOfClass<VelmoraContent>();
    // A component's bounds are relative to its direct parent, so they are mapped from that parent
    // to the panel. For a control held by the panel itself the mapping changes nothing. The scale
    // of the window does not enter, since both ends lie inside the panel.
    return panel->getLocalArea (control.getParentComponent(), control.getBounds());
}
}

// The table covers nothing remembered (0 x 0), sizes outside the limits (1400 and 470 wide), which
// fall back to 640 x 360, and both limits themselves, 480 and 1280, which are accepted. With a
// plausible width but a wrong height the width wins: 1000 x 300 opens at 1000 x 562, from 1000 * 9
// / 16 = 562.5 cut to whole pixels.
TEST_F (EditorWindow, OpensAtTheRememberedSizeWhenItIsPlausible)
{
    struct Case
    {
        // The size left in the processor before opening, then the size the window must open at.
        int w, h;
        int openW, openH;
    };
    const Case cases[] = {
        { 0, 0, 640, 360 },     { 960, 540, 960, 540 },   { 1000, 300, 1000, 562 }, { 1400, 788, 640, 360 },
        { 470, 264, 640, 360 }, { 1280, 720, 1280, 720 }, { 480, 270, 480, 270 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.w << " x " << c.h);
        // The remembered size goes in before the editor is built, because the constructor settles
        // the opening size.
        processor->editorWidth = c.w;
        processor->editorHeight = c.h;
        PluginEditor editor (*processor);
        EXPECT_EQ (editor.getWidth(), c.openW);
        EXPECT_EQ (editor.getHeight(), c.openH);
        EXPECT_FLOAT_EQ (contentScale (editor), static_cast<float> (c.openW) / 640.0f);
        // The opened size is written back to the processor, so a refused 1400 x 788 is replaced by
        // 640 x 360 rather than kept for the next opening.
        EXPECT_EQ (processor->editorWidth.load(), c.openW);
        EXPECT_EQ (processor->editorHeight.load(), c.openH);
    }
}

// Bounds are requested through setBoundsConstrained, because a plain setSize would go past the
// constrainer that holds the limits and the ratio.
TEST_F (EditorWindow, ResizingKeepsSixteenByNineWithinItsLimits)
{
    PluginEditor editor (*processor);

    editor.setBoundsConstrained ({ 0, 0, 100, 100 });
    EXPECT_EQ (editor.getWidth(), 480);
    EXPECT_EQ (editor.getHeight(), 270);
    EXPECT_FLOAT_EQ (contentScale (editor), 0.75f);

    // Both sides are too large here; the result is the upper limit, 1280 x 720, which is exactly
    // twice the panel.
    editor.setBoundsConstrained ({ 0, 0, 4000, 3000 });
    EXPECT_EQ (editor.getWidth(), 1280);
    EXPECT_EQ (editor.getHeight(), 720);
    EXPECT_FLOAT_EQ (contentScale (editor), 2.0f);
    // getBounds leaves the component's transform out, so the content still reports 640 x 360 at
    // double scale. Layout code inside the panel can therefore use fixed coordinates at whatever
    // size the window has.
    EXPECT_EQ (editor.getContent().getBounds(), juce::Rectangle<int> (0, 0, 640, 360));

    editor.setBoundsConstrained ({ 0, 0, 800, 700 });
    // 800 x 700 lies inside the limits on both sides, so this request tests the ratio alone. The
    // tolerance leaves room for whole pixels: at 800 x 450, one row more or less moves the ratio
    // by about 0.004.
    EXPECT_NEAR (static_cast<double> (editor.getWidth()) / editor.getHeight(), 16.0 / 9.0, 0.01);
}

TEST_F (EditorWindow, EveryPixelOfTheWindowIsPaintedAtEverySize)
{
    // The window is opaque: what lay under it must not show anywhere, even where the scaled content
    // ends a fraction of a pixel past the window's edge (1000 x 562: 562.5 rows of content) or part
    // of the way through its last row (1009 x 568: 567.3 rows; 801 x 451: 450.6).
    for (const auto& size : { juce::Point<int> (640, 360), juce::Point<int> (1000, 562), juce::Point<int> (480, 270), juce::Point<int> (1111, 625),
                              juce::Point<int> (1009, 568), juce::Point<int> (801, 451) })
    {
        SCOPED_TRACE (testing::Message() << size.x << " x " << size.y);
        PluginEditor editor (*processor);
        // setSize takes the size as given, so the awkward roundings in the list reach the painting
        // unchanged.
        editor.setSize (size.x, size.y);
        // JUCE does not paint what lies behind an opaque component, so this flag obliges the
        // editor to fill its whole area itself.
        ASSERT_TRUE (editor.isOpaque());

        // Paints the whole editor over a plain colour. A pixel that the editor misses, or covers
        // with a partly transparent colour, keeps some of what was under it.
        const auto paintOver = [&] (juce::Colour under) {
            // The software image type gives the same kind of renderer on each platform. The image
            // need not be cleared, as the fill below covers it.
            juce::Image image (juce::Image::RGB, size.x, size.y, false, juce::SoftwareImageType());
            juce::Graphics g (image);
            g.fillAll (under);
            editor.paintEntireComponent (g, true);
            return image;
        };

        // Magenta and lime are opposite in red, green and blue alike, so a pixel that lets the
        // ground through comes out different in the two pictures.
        EXPECT_EQ (comparePictures (paintOver (juce::Colours::magenta), paintOver (juce::Colours::lime)).differing, 0);
    }
}

// Checks the fixed geometry of the strip and the faces in panel coordinates, mode by mode. The
// rows are checked at their ends, which pins the spacing between: the VU hold buttons run 235,
// 273, 311, 349, that is 36 wide with a gap of 2. Buttons 28 high at y = 316 are centred in the
// strip's 40 rows from y = 310.
TEST_F (EditorWindow, StripLayoutsPerMode)
{
    using R = juce::Rectangle<int>;
    // No mode is set for this first part, so it also relies on VU being the mode a fresh processor
    // starts in.
    tick();
    EXPECT_EQ (content->strip().calibrationDial().getBounds(), R (46, 310, 40, 40));
    EXPECT_EQ (content->strip().captionArea(), R (94, 310, 92, 40));
    EXPECT_EQ (onPanel (*content->findButton (Group::vuHold, "OFF")), R (235, 316, 36, 28));
    EXPECT_EQ (onPanel (*content->findButton (Group::vuHold, "3 s")), R (349, 316, 36, 28));
    EXPECT_EQ (onPanel (*content->findButton (Group::vuNeedles, "STEREO")), R (399, 316, 58, 28));
    EXPECT_EQ (onPanel (*content->findButton (Group::vuNeedles, "MONO")), R (459, 316, 58, 28));
    ASSERT_EQ (content->strip().labels().size(), 2u);
    EXPECT_EQ (content->strip().labels()[0], std::make_pair (R (14, 310, 32, 40), juce::String ("CAL")));
    EXPECT_EQ (content->strip().labels()[1], std::make_pair (R (196, 310, 38, 40), juce::String ("HOLD")));
    EXPECT_FALSE (content->strip().alignmentDial().isVisible());
    // Two faces of 300 with 16 between them leave a margin of 12 on both sides: 12 + 300 + 16 +
    // 300 + 12 = 640.
    EXPECT_EQ (content->face (0).getBounds(), R (12, 52, 300, 200));
    EXPECT_EQ (content->face (1).getBounds(), R (328, 52, 300, 200));
    EXPECT_EQ (content->truePeakBox (1), R (328, 256, 300, 26));

    setParameter ("meter", 1.0f);
    // The tick lets the panel take up the changed parameter before its layout is read.
    tick();
    EXPECT_EQ (onPanel (*content->findButton (Group::ppmType, "EBU")), R (15, 316, 36, 28));
    EXPECT_EQ (onPanel (*content->findButton (Group::ppmType, "DIN")), R (91, 316, 36, 28));
    EXPECT_EQ (content->strip().alignmentDial().getBounds(), R (178, 310, 36, 40));
    EXPECT_EQ (content->strip().captionArea(), R (220, 310, 56, 40));
    // This row is tighter than in VU mode, 32 wide at steps of 34 (321, 355, 389, 423), as the PPM
    // type buttons share the same strip.
    EXPECT_EQ (onPanel (*content->findButton (Group::ppmHold, "OFF")), R (321, 316, 32, 28));
    EXPECT_EQ (onPanel (*content->findButton (Group::ppmHold, "3 s")), R (423, 316, 32, 28));
    EXPECT_EQ (onPanel (*content->findButton (Group::ppmNeedles, "STEREO")), R (465, 316, 56, 28));
    EXPECT_EQ (onPanel (*content->findButton (Group::ppmNeedles, "MONO")), R (523, 316, 56, 28));
    EXPECT_EQ (content->strip().labels()[0], std::make_pair (R (138, 310, 40, 40), juce::String ("ALIGN")));
    EXPECT_FALSE (content->strip().calibrationDial().isVisible());
    // Buttons of the other modes are hidden, not removed: findButton still returns them, so
    // visibility is what has to be checked.
    EXPECT_FALSE (content->findButton (Group::vuHold, "OFF")->isVisible());

    setParameter ("meter", 2.0f);
    tick();
    EXPECT_EQ (onPanel (*content->findButton (Group::other, "SHORT-TERM")), R (15, 316, 94, 28));
    EXPECT_EQ (onPanel (*content->findButton (Group::other, "MOMENTARY")), R (115, 316, 94, 28));
    EXPECT_EQ (onPanel (*content->findButton (Group::other, "INTEGRATED")), R (215, 316, 94, 28));
    EXPECT_EQ (onPanel (*content->findButton (Group::other, "RESET")), R (321, 316, 60, 28));
    EXPECT_EQ (content->strip().labels()[0], std::make_pair (R (394, 310, 54, 40), juce::String ("HOLD TP")));
    EXPECT_EQ (onPanel (*content->findButton (Group::lufsHold, "OFF")), R (449, 316, 32, 28));
    EXPECT_EQ (onPanel (*content->findButton (Group::lufsHold, "3 s")), R (551, 316, 32, 28));
    EXPECT_TRUE (content->strip().captionArea().isEmpty());
    // The one LUFS face spans what the two faces and their gap take up, 12 to 628.
    EXPECT_EQ (content->face (0).getBounds(), R (12, 46, 616, 236));
    // An empty box means that no separate true peak number is drawn below; with a single face the
    // number is among the face's own readouts.
    EXPECT_TRUE (content->truePeakBox (0).isEmpty());
}

// One face is shown for LUFS, for a mono bus, or when the needles of the current mode are set to
// MONO. The rows { 0, 1, 0, 2 } and { 1, 1, 0, 2 } differ in the meter alone: the VU needle
// setting gives one face in VU mode and has no effect in PPM mode.
TEST_F (EditorWindow, SingleFaceRule)
{
    struct Case
    {
        // The values go to the parameters "meter", "mode" and "ppm_mode"; for the last two, 1
        // stands for MONO. channels is the width of the bus.
        int meter, vuMode, ppmMode, channels;
        bool single;
    };
    const Case cases[] = {
        { 0, 0, 0, 2, false }, { 0, 1, 0, 2, true }, { 1, 1, 0, 2, false }, { 1, 0, 1, 2, true },
        { 2, 0, 0, 2, true },  { 0, 0, 0, 1, true }, { 1, 0, 0, 1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.meter << c.vuMode << c.ppmMode << c.channels);
        // A new processor and panel for each row, so no setting carries over from the row before.
        // It has to come first, since it replaces the objects that the next lines write to.
        prepare (c.channels);
        setParameter ("meter", static_cast<float> (c.meter));
        setParameter ("mode", static_cast<float> (c.vuMode));
        setParameter ("ppm_mode", static_cast<float> (c.ppmMode));
        tick();
        EXPECT_EQ (content->isSingleFace(), c.single);
        EXPECT_EQ (content->face (1).isVisible(), ! c.single);
    }
}

// Left and right differ (a sine at -20 dBFS on the left, -34 dBFS on the right, in phase): the
// single face shows what the settings name. MONO needles show the mid, |L + R| / 2 (-24.4 dBFS);
// the LUFS needle the short-term loudness of both, 10 log10 (0.1^2 + 0.02^2) - 3.01 = -22.84 LUFS;
// the true peak the larger of the two, -20.0 dBTP. (Two faces: TwoFacesShowLeftThenRight...)
TEST_F (EditorWindow, TheSingleFaceShowsTheMidOrTheLoudnessOfBothChannels)
{
    constexpr double left = 0.1, right = 0.02;
    // (0.1 + 0.02) / 2 = 0.06 is -24.44 dBFS, which lies 6.44 dB below the reference, so mid is
    // about -6.44.
    const double mid = 20.0 * std::log10 ((left + right) / 2.0) + 18.0; // re the -18 dBFS reference

    struct Case
    {
        const char* name;
        int meter, ppmType;
        FaceMode face;
        double level; // in the face's unit
    };
    // VU and BBC take the level in dB from the reference. The DIN scale reads -9 at that same
    // reference, so the mid becomes -6.44 - 9 = -15.44 there. LUFS is an absolute level and does
    // not use the reference.
    const Case cases[] = {
        { "VU mono", 0, 0, FaceMode::vu, mid },
        { "PPM BBC mono", 1, 1, FaceMode::ppmBbc, mid },
        { "PPM DIN mono", 1, 2, FaceMode::ppmDin, mid - 9.0 },
        { "LUFS", 2, 0, FaceMode::lufs, 10.0 * std::log10 (left * left + right * right) - 3.01 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // This builds a new processor, so the needle settings have to come after it or they would
        // be lost. Setting both of them to MONO suits the VU and the PPM rows alike.
        prepareMode (c.meter, c.ppmType);
        setParameter ("mode", 1.0f);
        setParameter ("ppm_mode", 1.0f);
        // 3.5 s is longer than the 3 s short-term window, so the loudness is measured over tone
        // alone, without the silence before it.
        play (3.5, left, right);
        ASSERT_TRUE (content->isSingleFace());

        // Within 0.1 dB of the level, as the scale law spreads it there.
        const double at = scalePosition (c.face, c.level);
        // The needle is a position on the face, not a level. The tolerance is the distance the
        // needle would travel for 0.1 dB at this level, so it adapts to scales that are spread
        // unevenly.
        EXPECT_NEAR (content->face (0).getNeedle(), at, std::abs (scalePosition (c.face, c.level + 0.1) - at)) << "expected " << c.level;

        const auto& readouts = content->face (0).getReadouts();
        // Looked up by its label, so the order and number of readouts on a face may differ between
        // modes.
        const auto truePeak = std::find_if (readouts.begin(), readouts.end(), [] (const DialReadout& d) { return d.label == "TRUE PEAK"; });
        ASSERT_NE (truePeak, readouts.end());
        // The left channel is the louder one, so its amplitude alone gives the expected text. At
        // 48 kHz a 1 kHz sine advances 7.5 degrees per sample, so samples fall on the crest and
        // the peak is 0.1 itself.
        EXPECT_EQ (truePeak->value, ReadoutTexts::truePeak (left));
    }
}

TEST_F (EditorWindow, ButtonsAndDialsDriveTheParameters)
{
    tick();
    // The click handler is called directly, so no window or mouse event is needed.
    content->findButton (Group::meter, "PPM")->onClick();
    // The raw value is the plain one, not the normalised 0 to 1: PPM is 1 in the order VU, PPM,
    // LUFS.
    EXPECT_EQ (processor->parameters.getRawParameterValue ("meter")->load(), 1.0f);
    content->findButton (Group::ppmType, "DIN")->onClick();
    EXPECT_EQ (processor->parameters.getRawParameterValue ("ppm_type")->load(), 2.0f);

    // The synchronous notification runs the listeners before setValue returns, so the parameter
    // can be read on the next line without a message loop.
    content->strip().calibrationDial().setValue (-10.0, juce::sendNotificationSync);
    EXPECT_EQ (processor->parameters.getRawParameterValue ("cal")->load(), -10.0f);
    EXPECT_EQ (content->strip().calibrationDial().getDoubleClickReturnValue(), -18.0);
    EXPECT_EQ (content->strip().alignmentDial().getDoubleClickReturnValue(), -18.0);

    auto* shortTerm = content->findButton (Group::other, "SHORT-TERM");
    shortTerm->setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (processor->parameters.getRawParameterValue ("lufs_s")->load(), 0.0f);
}

TEST_F (EditorWindow, LanguageAndTipsButtons)
{
    // SetUp chose English, so the test first goes to Spanish. The button carries the code of the
    // language in use, hence "ES" before the click and "EN" after it.
    useLanguageForThisProcess (false);
    content->applyLanguageTexts();
    auto* language = content->findButton (Group::other, "ES");
    ASSERT_NE (language, nullptr);

    language->onClick();
    EXPECT_TRUE (isEnglish());
    EXPECT_EQ (language->getButtonText(), "EN");

    // The stored tooltip holds both languages; chooseTip picks the half to show and gives an empty
    // text when tips are off.
    const auto tipFor = [] (juce::TextButton& b) { return LangTooltipWindow::chooseTip (b, b.getTooltip()); };
    auto* tipsButton = content->findButton (Group::other, "?");
    ASSERT_NE (tipsButton, nullptr);
    // Tips are on here because SetUp has forgotten any stored choice.
    EXPECT_TRUE (tipsButton->getToggleState());
    auto* vu = content->findButton (Group::meter, "VU");
    EXPECT_TRUE (tipFor (*vu).startsWith ("Meter mode"));
    // The language changes without a call to applyLanguageTexts: the half is picked when the tip
    // is asked for, so the stored tooltip stays as it is.
    useLanguageForThisProcess (false);
    EXPECT_TRUE (tipFor (*vu).startsWith ("Modo de medida"));
    useLanguageForThisProcess (true);
    // The character that parts the two halves must not reach the text on screen.
    EXPECT_FALSE (tipFor (*vu).contains (juce::String::charToString (0x1f)));

    tipsButton->onClick();
    EXPECT_FALSE (tipsOn());
    EXPECT_FALSE (tipsButton->getToggleState());
    EXPECT_TRUE (tipFor (*vu).isEmpty());
    // The tips button keeps its own tip while the others are silent, so the way to turn them on
    // again can still be found.
    EXPECT_EQ (tipFor (*tipsButton), "Tooltips: on / off (lit = on).");

    // Another editor follows the shared setting at its next tick.
    PluginPanel other (*processor);
    other.clock = [this] { return now; };
    // The choice is changed outside both panels. The fixture's tick would drive the fixture's own
    // panel, so the second panel is ticked by itself.
    setTipsOn (true);
    other.tick();
    EXPECT_TRUE (other.findButton (Group::other, "?")->getToggleState());
}

TEST_F (EditorWindow, EveryControlCarriesItsBilingualTooltip)
{
    // Builds the stored form of a tooltip: Spanish, the character 0x1f, English. The Spanish half
    // is read explicitly as UTF-8, since a juce::String made from a plain char pointer expects
    // ASCII.
    const auto both = [] (const char* spanish, const char* english) {
        return juce::String (juce::CharPointer_UTF8 (spanish)) + juce::String::charToString (0x1f) + juce::String (english);
    };

    // Accented letters are written as UTF-8 bytes. A hex escape takes in all the hex digits that
    // follow it, so when editing these texts, split the literal if the next letter is one of a to
    // f.
    const auto meterMode =
        both ("Modo de medida: VU (bal\xc3\xadstica de 300 ms), PPM (cuasi pico) o LUFS (sonoridad EBU R128). Cada modo tiene sus propios controles.",
              "Meter mode: VU (300 ms ballistics), PPM (quasi-peak) or LUFS (EBU R128 loudness). Each mode has its own controls.");
    const auto hold =
        both ("Retenci\xc3\xb3n: cu\xc3\xa1nto se quedan la aguja fantasma en lo m\xc3\xa1s alto y el n\xc3\xbamero del true peak en su m\xc3\xa1ximo.",
              "Hold: how long the ghost needle stays at the highest point and the true peak number at its maximum.");
    // The LUFS hold has a text of its own, because the shared one speaks of a ghost needle as well
    // as of the number.
    const auto lufsHold = both ("Retenci\xc3\xb3n del n\xc3\xbamero de true peak.", "Hold of the true peak number.");
    const auto needles =
        both ("STEREO: una aguja por canal. MONO: una aguja con (L + R) / 2.", "STEREO: one needle per channel. MONO: one needle with (L + R) / 2.");
    const auto ppmType = both ("Tipo de PPM: EBU (IIb, -12 a +12), BBC (IIa, marcas 1 a 7) o DIN (I, -50 a +5, m\xc3\xa1s r\xc3\xa1pido).",
                               "PPM type: EBU (IIb, -12 to +12), BBC (IIa, marks 1 to 7) or DIN (I, -50 to +5, faster).");

    struct Row
    {
        // The label alone does not identify a button: "OFF" and "STEREO" occur in several groups,
        // so each row names its group too.
        Group group;
        std::vector<const char*> buttons;
        juce::String tip;
    };
    const Row groups[] = {
        { Group::meter, { "VU", "PPM", "LUFS" }, meterMode },
        { Group::vuHold, { "OFF", "1 s", "2 s", "3 s" }, hold },
        { Group::vuNeedles, { "STEREO", "MONO" }, needles },
        { Group::ppmType, { "EBU", "BBC", "DIN" }, ppmType },
        { Group::ppmHold, { "OFF", "1 s", "2 s", "3 s" }, hold },
        { Group::ppmNeedles, { "STEREO", "MONO" }, needles },
        { Group::lufsHold, { "OFF", "1 s", "2 s", "3 s" }, lufsHold },
        { Group::other, { "SHORT-TERM" }, both ("Aguja de la sonoridad a corto plazo (3 s).", "Short-term loudness needle (3 s).") },
        { Group::other, { "MOMENTARY" }, both ("Aguja de la sonoridad moment\xc3\xa1nea (400 ms).", "Momentary loudness needle (400 ms).") },
        { Group::other,
          { "INTEGRATED" },
          both ("Aguja de la sonoridad integrada (desde el \xc3\xbaltimo RESET).", "Integrated loudness needle (since the last RESET).") },
        { Group::other,
          { "RESET" },
          both ("Pone a cero la sonoridad integrada (y el true peak retenido).", "Resets the integrated loudness (and the held true peak).") },
        { Group::other, { "EN" }, both ("Idioma: espa\xc3\xb1ol / ingl\xc3\xa9s.", "Language: Spanish / English.") },
        { Group::other, { "?" }, both ("Ayudas emergentes: encender / apagar (iluminado = encendidas).", "Tooltips: on / off (lit = on).") },
    };

    tick();

    for (const auto& g : groups)
    {
        for (const char* text : g.buttons)
        {
            SCOPED_TRACE (testing::Message() << "group " << static_cast<int> (g.group) << ", " << text);
            auto* button = content->findButton (g.group, text);
            // An assertion that ends the test, because the next line uses the pointer.
            ASSERT_NE (button, nullptr);
            // The whole stored text is compared, so both languages are checked at once, whichever
            // is in use.
            EXPECT_EQ (button->getTooltip(), g.tip);
        }
    }

    EXPECT_EQ (content->strip().calibrationDial().getTooltip(),
               both ("Calibraci\xc3\xb3n del VU: el nivel en dBFS (pico de un seno) que marca 0 VU. Doble clic vuelve a -18.",
                     "VU calibration: the level in dBFS (sine peak) that reads 0 VU. Double-click returns to -18."));
    EXPECT_EQ (content->strip().alignmentDial().getTooltip(),
               both ("Alineaci\xc3\xb3n del PPM: el nivel en dBFS (pico de un seno) que marca TEST (EBU), 4 (BBC) o -9 (DIN). Doble clic vuelve a -18.",
                     "PPM alignment: the level in dBFS (sine peak) that reads TEST (EBU), 4 (BBC) or -9 (DIN). Double-click returns to -18."));

    // The title is found by its type among the panel's direct children. The count makes the test
    // fail when there is none, where the loop alone would pass without checking anything.
    int titleButtons = 0;
    for (auto* child : content->getChildren())
    {
        if (auto* title = dynamic_cast<TitleButton*> (child))
        {
            ++titleButtons;
            EXPECT_EQ (title->getTooltip(), both ("Acerca de Velmora y elecci\xc3\xb3n de tema.", "About Velmora and the choice of theme."));
        }
    }
    EXPECT_EQ (titleButtons, 1);
}

TEST_F (EditorWindow, DisabledButtonsDrawTheirTextInTheirStateColours)
{
    // Drawn four times larger, so that the strokes of the letters have pixels of their own colour.
    // Lit and disabled: a dimmed text-coloured plate with the background colour for the text.
    // Unlit and disabled: a faint plate with the labels colour, partly transparent, for the text.
    selectBaseTheme (BaseTheme::blackGlass);
    // The theme's colours are written out here instead of being read back from it, so a changed
    // theme colour also fails this test.
    const juce::Colour panel (0xFF14181E), fondo (0xFF080B10), placa (0xFF1D232B), texto (0xFFE8ECF0), rotulos (0xFF7F8790);
    VelmoraLookAndFeel lookAndFeel;
    constexpr int scale = 4, width = 58, height = 28;

    for (bool lit : { true, false })
    {
        SCOPED_TRACE (lit ? "lit" : "unlit");
        juce::TextButton button ("MONO");
        button.setLookAndFeel (&lookAndFeel);
        button.setSize (width, height);
        button.setToggleState (lit, juce::dontSendNotification);
        button.setEnabled (false);

        // The button is 58 x 28, so the picture is 232 x 112 pixels.
        juce::Image image (juce::Image::ARGB, width * scale, height * scale, true);
        {
            // The inner block ends the Graphics object, and with it the drawing, before pixels are
            // read.
            juce::Graphics g (image);
            g.fillAll (panel);
            // The scale is set on the context, so the letters are drawn at four times the size
            // rather than enlarged from small pixels.
            g.addTransform (juce::AffineTransform::scale (static_cast<float> (scale)));
            button.paintEntireComponent (g, false);
        }
        // Detached before the next pass; a LookAndFeel must not be destroyed while a component
        // still refers to it.
        button.setLookAndFeel (nullptr);

        // The expected colours are blends over the panel. Unlit, the red is 20 + 0.4 * (29 - 20) =
        // 23.6; lit, it is 0.55 * 232 + 0.45 * 20 = 136.6.
        const auto plate = panel.overlaidWith (lit ? texto.withAlpha (0.55f) : placa.withAlpha (0.4f));
        // The unlit text is blended over the plate, not over the panel, since it is drawn last.
        // Its alpha 0x99 is 153 / 255 = 0.6, which gives a red of about 86.
        const auto text = lit ? fondo : plate.overlaidWith (rotulos.withAlpha (static_cast<juce::uint8> (0x99)));
        // The differences of the three channels are added up; a total of 6 allows for the rounding
        // in each blend.
        const auto close = [] (juce::Colour a, juce::Colour b) {
            return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue()) <= 6;
        };

        EXPECT_TRUE (close (image.getPixelAt (4 * scale, 4 * scale), plate)) << image.getPixelAt (4 * scale, 4 * scale).toDisplayString (true);

        // Pixels that are neither text nor plate are counted apart. A wrong text colour would land
        // there and leave textPixels low. The outer 4 units of the button are left out, so its
        // edges do not count.
        int textPixels = 0, otherPixels = 0;
        for (int y = 4 * scale; y < (height - 4) * scale; ++y)
        {
            for (int x = 4 * scale; x < (width - 4) * scale; ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                if (close (pixel, text))
                    ++textPixels;
                else if (! close (pixel, plate))
                    ++otherPixels;
            }
        }

        // The strokes of four bold capitals, and only the antialiased rims in between.
        EXPECT_GT (textPixels, 400);
        EXPECT_LT (otherPixels, textPixels);
    }
}

TEST_F (EditorWindow, ThemeChosenElsewhereReachesThisPanelAtItsNextTick)
{
    tick();
    selectFamilyTheme (5);
    // The live colours change at once while the panel's look and feel keeps the old ones until it
    // ticks. This check needs a family theme whose text colour differs from the one before.
    EXPECT_NE (content->getLookAndFeel().findColour (juce::Label::textColourId), liveColour (Slot::texto));
    tick();
    EXPECT_EQ (content->getLookAndFeel().findColour (juce::Label::textColourId), liveColour (Slot::texto));
}

TEST_F (EditorWindow, LookAndFeelButtonStates)
{
    selectBaseTheme (BaseTheme::blackGlass);
    juce::TextButton button ("X");
    // Read after the theme is selected, because liveColour gives the colours of the theme in use
    // at the time.
    const auto placa = liveColour (Slot::placa), texto = liveColour (Slot::texto);

    EXPECT_EQ (VelmoraLookAndFeel::buttonPlateColour (button, false, false), placa);
    EXPECT_EQ (VelmoraLookAndFeel::buttonPlateColour (button, true, false), placa.brighter (0.15f));
    EXPECT_EQ (VelmoraLookAndFeel::buttonPlateColour (button, false, true), placa.darker (0.15f));

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (VelmoraLookAndFeel::buttonPlateColour (button, true, false), texto); // lit: no brightening
    EXPECT_EQ (VelmoraLookAndFeel::buttonPlateColour (button, true, true), texto.darker (0.15f));
    EXPECT_EQ (VelmoraLookAndFeel::buttonTextColour (button), liveColour (Slot::fondo));

    // Disabled plates are told apart by transparency: the lit one keeps the text colour at 0.55,
    // the unlit one the plate colour at 0.4.
    button.setEnabled (false);
    EXPECT_EQ (VelmoraLookAndFeel::buttonPlateColour (button, false, false), texto.withAlpha (0.55f));
    button.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (VelmoraLookAndFeel::buttonPlateColour (button, false, false), placa.withAlpha (0.4f));
    EXPECT_EQ (VelmoraLookAndFeel::buttonTextColour (button), liveColour (Slot::rotulos).withAlpha (static_cast<juce::uint8> (0x99)));
}

TEST_F (EditorWindow, TooltipsSitBesideThePointerAndWrap)
{
    VelmoraLookAndFeel lookAndFeel;
    const juce::Rectangle<int> parent (0, 0, 1280, 720);

    // Close to the bottom right corner the tip moves to the other side of the pointer, so both its
    // far edges stay short of (1200, 700) and it is not covered by the pointer.
    const auto nearCorner = lookAndFeel.getTooltipBounds ("Reset", { 1200, 700 }, parent);
    EXPECT_LT (nearCorner.getRight(), 1200);
    EXPECT_LT (nearCorner.getBottom(), 700);

    // With room to spare the tip starts 24 to the right of the pointer and 6 below it.
    const auto nearOrigin = lookAndFeel.getTooltipBounds ("Reset", { 100, 100 }, parent);
    EXPECT_EQ (nearOrigin.getX(), 124);
    EXPECT_EQ (nearOrigin.getY(), 106);

    const auto longTip = lookAndFeel.getTooltipBounds (juce::String::repeatedString ("word ", 40), { 100, 100 }, parent);
    EXPECT_LE (longTip.getWidth(), 320 + 20);
    // The height of one line includes 14 that do not grow with the text, so two lines would take 2
    // * h - 14. Being taller than that means the 200 characters wrapped to more than two lines.
    EXPECT_GT (longTip.getHeight(), 2 * nearOrigin.getHeight() - 14);
}

TEST_F (EditorWindow, ShowsWhatAnAudioThreadPlaysWhileAutomationStatesAndResetsComeAndGo)
{
    // As in a host: the audio thread plays while the window refreshes on its own timer, automation
    // arrives on the audio thread, and the message thread saves and sets states and resets the
    // loudness. scripts/test also runs this under the thread sanitizer.
    auto& playing = *processor;
    // The caller owns the editor that is returned, so it is held here and destroyed before the
    // processor.
    std::unique_ptr<juce::AudioProcessorEditor> editor (playing.createEditorIfNeeded());
    // Ends the test if the type is wrong, so the reference cast below cannot throw.
    ASSERT_NE (dynamic_cast<VelmoraEditor*> (editor.get()), nullptr);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    auto& window = dynamic_cast<VelmoraEditor&> (*editor).getContent();

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    // The thread works on locals by reference, so it has to be joined before any of them goes
    // away.
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 480);
        juce::MidiBuffer midi;
        const auto tone = sine (48000.0, 1000.0, fromDecibels (-18.0), 480); // whole periods: it repeats
        auto* automated = playing.parameters.getParameter ("lufs_m");

        while (running)
        {
            // The processor works in the buffer it is handed, so the tone is copied in afresh for
            // each block.
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, tone.data(), 480);

            playing.processBlock (buffer, midi);

            // The parameter flips every 20 blocks: off at block 20, on at block 40, and so on.
            if (++blocks % 20 == 0)
                automated->setValueNotifyingHost (blocks % 40 == 0 ? 1.0f : 0.0f);

            std::this_thread::sleep_for (std::chrono::milliseconds (5)); // twice real time
        }
    });

    juce::MemoryBlock state;
    for (int round = 0; round < 20; ++round)
    {
        // The window's timer and repaints run on the message loop, so nothing would refresh
        // without this. Twenty rounds of 40 ms overlap with the playing for about 0.8 s.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (40);
        playing.getStateInformation (state);
        // The state just saved is put back, which exercises the whole path while leaving the
        // calibration, and so the expected reading, as it was.
        playing.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        playing.requestLoudnessReset();
    }

    // Long enough for the needle to settle: -18 dBFS reads 0 VU, the calibration mark.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
    // Read on the message thread while its loop is not running, so no refresh can move the needle
    // at the same moment, and before the editor is destroyed.
    const double needle = window.face (0).getNeedle();

    running = false;
    // The thread is joined before the editor goes, so no block or automation is under way while
    // the window is torn down.
    audio.join();
    editor.reset();

    // About 1.8 s at 5 ms a block would give some 360 blocks; 100 leaves room for a slow machine
    // and still shows that the thread really played.
    EXPECT_GT (blocks.load(), 100);
    EXPECT_NEAR (needle, 0.7079458067484934, 0.01);
}
