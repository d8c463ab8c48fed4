// render-editor: pictures of the plug-in window in a given state, fed with a test signal, for
// looking at the interface without a host.

#include "common/EditorPicture.h"
#include "common/VirtualDisplay.h"
#include "editor/VelmoraEditor.h"
#include "host/EmbeddedMeter.h"
#include "host/ProcessorPanel.h"
#include "ui/FaceLayers.h"
#include "processor/VelmoraAudioProcessor.h"
#include "themes/FamilyThemes.h"
#include "themes/ThemeFiles.h"
#include "themes/CurrentTheme.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <iostream>

namespace
{
/** A programme with some movement: a 1 kHz tone at the level, rising to a louder passage and
    settling back, so needles, ghosts and holds all have something to show. `everyFrame` is called
    with the time at each 1/30 s of the programme, as a host's display timer would be. */
void feedSignal (velmora::VelmoraAudioProcessor& processor, int channels, double levelDbfs, double seconds, const std::function<void (double)>& everyFrame = {})
{
    const double rate = 48000.0;
    const int block = 480;
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    const double amplitude = std::pow (10.0, levelDbfs / 20.0);
    const auto total = static_cast<int> (rate * seconds);

    for (int start = 0; start < total; start += block)
    {
        for (int n = 0; n < block; ++n)
        {
            const double t = (start + n) / rate;
            const double swell = t > seconds - 2.5 && t < seconds - 1.5 ? 2.0 : 1.0; // +6 dB for a second
            const double tone = swell * amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * t);

            for (int c = 0; c < channels; ++c)
                buffer.setSample (c, n, static_cast<float> (c == 0 ? tone : 0.7 * tone));
        }

        processor.processBlock (buffer, midi);

        if (everyFrame && (start + block) % 1600 == 0)
            everyFrame ((start + block) / rate);
    }
}

/** What to render, from the command line. */
struct Request
{
    velmora::PictureOptions options;
    juce::File output { juce::File::getCurrentWorkingDirectory().getChildFile ("velmora-editor.png") };
    int channels = 2;
    double level = velmora::defaultCalibrationDbfs;
    juce::String lufsNeedles;
    juce::String show; // "about", "menu", "theme-editor", "picker": the window on a desktop, with that open
    juce::Point<int> embedded; // the size of a host's track-panel meter, drawn instead of the window
};

/** Reads the arguments; false for an unknown one. */
bool parseArguments (int argc, char* argv[], Request& r)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String a (argv[i]);
        const juce::String value = i + 1 < argc ? juce::String (argv[i + 1]) : juce::String();
        ++i;

        if (a == "--mode")
            r.options.mode = value;
        else if (a == "--ppm-scale")
            r.options.ppmScale = value;
        else if (a == "--needles")
            r.options.needles = value;
        else if (a == "--theme")
            r.options.theme = value;
        else if (a == "--lang")
            r.options.language = value;
        else if (a == "--scale")
            r.options.scale = value.getDoubleValue();
        else if (a == "--channels")
            r.channels = juce::jlimit (1, 2, value.getIntValue());
        else if (a == "--level")
            r.level = value.getDoubleValue();
        else if (a == "--lufs-needles")
            r.lufsNeedles = value.toLowerCase();
        else if (a == "--out")
            r.output = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (a == "--show")
            r.show = value;
        else if (a == "--embedded" && value.containsChar ('x'))
            r.embedded = { value.upToFirstOccurrenceOf ("x", false, false).getIntValue(), value.fromFirstOccurrenceOf ("x", false, false).getIntValue() };
        else
            return false;
    }

    const auto sensible = [] (int side) { return side >= 1 && side <= 4000; };
    return r.embedded.isOrigin() || (sensible (r.embedded.x) && sensible (r.embedded.y));
}

/** The meter a host draws in its track panel, at a size and the picture's scale, painted at 30 Hz
    while the signal plays, as a host does. */
juce::Image pictureOfEmbedded (velmora::VelmoraAudioProcessor& processor, const Request& r)
{
    const auto scale = static_cast<float> (r.options.scale > 0.0 ? r.options.scale : 1.0);
    const auto size = r.embedded.toFloat();
    juce::Image image (juce::Image::ARGB, juce::roundToInt (size.x * scale), juce::roundToInt (size.y * scale), true, juce::SoftwareImageType());
    velmora::FaceLayers layers; // kept between paints, as the hosts keep it

    feedSignal (processor, r.channels, r.level, 6.0, [&] (double now) { velmora::paintEmbeddedMeter (processor, image, scale, now, &layers); });
    return image;
}

/** A processor on a mono or stereo track, with the picture's settings and loudness needles. */
void setUp (velmora::VelmoraAudioProcessor& processor, const Request& r)
{
    const auto set = r.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor.setBusesLayout (layout);
    processor.prepareToPlay (48000.0, 480);
    velmora::ProcessorPanelSource source (processor);
    velmora::applyPictureOptions (source, r.options);

    if (r.lufsNeedles.isNotEmpty())
        for (auto [letter, id] : { std::pair<const char*, const char*> { "m", "lufs_m" }, { "s", "lufs_s" }, { "i", "lufs_i" } })
            if (auto* p = processor.parameters.getParameter (id))
                p->setValueNotifyingHost (r.lufsNeedles.contains (letter) ? 1.0f : 0.0f);
}

/** A few theme files of a user's own, for pictures of the theme menu. */
void writeExampleThemes()
{
    const char* names[] = { "Estudio 2", "Noche de radio", "Broadcast 10" };

    for (int i = 0; i < 3; ++i)
    {
        auto theme = velmora::familyTheme (i + 1, true);
        theme.name = names[i];
        velmora::writeThemeFile (theme, velmora::themesFolder().getChildFile (juce::String (names[i]) + velmora::ThemeFiles::extension));
    }
}

/** Every window on the desktop, each drawn where it stands, on one image around them all, in
    the display's pixels: a window with a desktop scale of its own (the about panel over a
    magnified editor takes the editor's) is drawn at that scale. */
juce::Image pictureOfDesktop()
{
    auto& desktop = juce::Desktop::getInstance();
    const auto pixels = [] (juce::Component& c) { return (c.getBounds().toFloat() * c.getDesktopScaleFactor()).getSmallestIntegerContainer(); };
    juce::Rectangle<int> area;

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c->isVisible())
            area = area.isEmpty() ? pixels (*c) : area.getUnion (pixels (*c));

    area = area.expanded (12);
    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xFF3A3D42)); // a plain desktop behind the windows

    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        if (auto* c = desktop.getComponent (i); c->isVisible())
        {
            const auto at = pixels (*c).getPosition() - area.getPosition();
            g.drawImageAt (c->createComponentSnapshot (c->getLocalBounds(), true, c->getDesktopScaleFactor()), at.x, at.y);
        }
    }

    return image;
}

/** The plug-in window on the desktop with the about panel, the theme menu, the theme editor or
    the editor's colour picker open. */
/** Runs the window for a while as a host would, feeding it the programme's closing level. */
void keepPlaying (velmora::VelmoraAudioProcessor& processor, const Request& r, int milliseconds)
{
    for (int elapsed = 0; elapsed < milliseconds; elapsed += 10)
    {
        feedSignal (processor, r.channels, r.level, 0.01);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
}

juce::Image pictureWithOpen (velmora::VelmoraAudioProcessor& processor, const Request& r)
{
    velmora::PluginEditor editor (processor);
    editor.setSize (juce::roundToInt (640.0 * r.options.scale), juce::roundToInt (360.0 * r.options.scale));
    editor.setTopLeftPosition (80, 80);
    editor.addToDesktop (0);
    editor.setVisible (true);
    editor.toFront (true); // a window of this process has the focus, as when a user clicks it

    auto& content = editor.getContent();
    content.tick();

    if (r.show == "about")
    {
        content.windows().openAboutPanel();
    }
    else if (r.show == "menu")
    {
        // One of the user's own themes in force, so the menu shows where its tick goes.
        velmora::selectCustomTheme (velmora::themesFolder().getChildFile ("Estudio 2.tstema"));
        content.refreshTheme();
        content.windows().showThemeMenu();
    }
    else
        content.windows().openThemeEditor();

    if (r.show == "picker")
    {
        // As a user would: the theme window comes up and takes the focus, then a swatch is clicked.
        keepPlaying (processor, r, 300);
        content.windows().themeWindow()->toFront (true);
        keepPlaying (processor, r, 200);
        content.windows().themeEditor()->openPicker (3);
    }

    keepPlaying (processor, r, 800);

    const auto image = pictureOfDesktop();
    juce::PopupMenu::dismissAllActiveMenus();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    return image;
}
}

int main (int argc, char* argv[])
{
    const velmora::VirtualDisplay display;
    juce::ScopedJuceInitialiser_GUI juce;
    Request request;

    if (! parseArguments (argc, argv, request))
    {
        std::cerr << "usage: render-editor [--mode vu|ppm|lufs] [--ppm-scale ebu|bbc|din] [--needles stereo|mono]\n"
                     "                     [--theme black|aluminium|jade|corvina|hielo|fucsia|ambar|claro] [--lang es|en]\n"
                     "                     [--scale 0.75..2] [--channels 1|2] [--level DBFS] [--lufs-needles msi] [--out FILE.png]\n"
                     "                     [--show about|menu|theme-editor|picker] [--embedded WIDTHxHEIGHT]\n";
        return 2;
    }

    if (const auto problem = velmora::checkPictureOptions (request.options); problem.isNotEmpty())
    {
        std::cerr << "render-editor: " << problem << "\n";
        return 2;
    }

    // Pictures of the theme windows use a home folder of their own, with example theme files in it.
    const auto home = juce::File::createTempFile ("render-editor-home");

    if (request.show.isNotEmpty())
    {
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        writeExampleThemes();
    }

    velmora::VelmoraAudioProcessor processor;
    setUp (processor, request);

    // Settle the needles on a few seconds of signal; the picture is taken after the swell has
    // passed, with its ghost and its held numbers still up.
    request.options.ticks = 1;

    juce::Image image;

    if (! request.embedded.isOrigin())
    {
        image = pictureOfEmbedded (processor, request);
    }
    else
    {
        feedSignal (processor, request.channels, request.level, 6.0);
        velmora::ProcessorPanelSource source (processor);
        image = request.show.isNotEmpty() ? pictureWithOpen (processor, request) : velmora::renderEditor (source, request.options);
    }
    home.deleteRecursively();

    if (! velmora::writePng (image, request.output))
    {
        std::cerr << "render-editor: " << request.output.getFullPathName() << ": cannot be written\n";
        return 1;
    }

    std::cout << request.output.getFullPathName() << "\n";
    return 0;
}
