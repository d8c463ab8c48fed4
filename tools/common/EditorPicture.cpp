/*
 * Turns picture options given as text into an image of the plug-in window, and that image into
 * PNG. checkPictureOptions goes first, because the steps after it take each text as known;
 * applyPictureOptions then sets the source's parameters and this process's language and theme.
 * renderEditor reads only the scale and ticks from the options, so the rest must be applied before
 * it. The lists in PictureChoices serve both the check and the lookup: a text's position in its
 * list is the parameter value.
 */
#include "EditorPicture.h"

#include "editor/WindowPicture.h"
#include "processor/Parameters.h"
#include "themes/FamilyThemes.h"
#include "themes/CurrentTheme.h"
#include "ui/Language.h"

namespace velmora
{

namespace
{
    // Only the value is lowered, so the list entries must be in lower case to match. Gives -1 for
    // an unknown text.
    int indexIn (const juce::StringArray& choices, const juce::String& value) { return choices.indexOf (value.toLowerCase()); }

    void setParameter (PanelSource& source, const char* id, int index)
    {
        // The host takes values from 0 to 1: on a parameter with three choices, index 1 goes out
        // as 0.5.
        auto& p = source.parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (static_cast<float> (index)));
    }

    int familyNamed (const juce::String& key)
    {
        for (int i = 0; i < familyThemeCount; ++i)
            if (key.equalsIgnoreCase (familyKey (i)))
                return i;

        return -1;
    }
}

namespace PictureChoices
{
    // Reordering a list changes which choice each text selects.
    juce::StringArray modes() { return { "vu", "ppm", "lufs" }; }
    juce::StringArray ppmScales() { return { "ebu", "bbc", "din" }; }
    juce::StringArray needles() { return { "stereo", "mono" }; }
    juce::StringArray languages() { return { "es", "en" }; }

    juce::StringArray themes()
    {
        juce::StringArray keys { "black", "aluminium" };

        for (int i = 0; i < familyThemeCount; ++i)
            keys.add (familyKey (i));

        return keys;
    }
}

juce::String checkPictureOptions (const PictureOptions& o)
{
    // The choices in words: "vu, ppm or lufs".
    const auto inWords = [] (const juce::StringArray& choices) {
        // The join stops before the last entry, so two choices give "es or en" with no comma.
        return choices.size() < 2 ? choices.joinIntoString ({}) : choices.joinIntoString (", ", 0, choices.size() - 1) + " or " + choices[choices.size() - 1];
    };
    const auto check = [&inWords] (const juce::String& value, const juce::StringArray& choices, const char* what) -> juce::String {
        if (value.isEmpty() || indexIn (choices, value) >= 0)
            return {};

        return juce::String ("unknown ") + what + " \"" + value + "\" (" + inWords (choices) + ")";
    };

    // The first problem in this order is the one reported, so a bad mode hides a bad theme.
    for (const auto& problem : { check (o.mode, PictureChoices::modes(), "mode"), check (o.ppmScale, PictureChoices::ppmScales(), "PPM scale"),
                                 check (o.needles, PictureChoices::needles(), "needles"), check (o.language, PictureChoices::languages(), "language"),
                                 check (o.theme, PictureChoices::themes(), "theme") })
        if (problem.isNotEmpty())
            return problem;

    // Written as a negated range so that a NaN scale is refused too.
    if (! (o.scale >= 0.75 && o.scale <= 2.0))
        return "the size must be a scale from 0.75 to 2";

    return {};
}

// -18 passes if within the limits; -18.5 never does.
bool windowCanShowCalibration (double dbfs) { return dbfs == std::round (dbfs) && dbfs >= lowestCalibrationDbfs && dbfs <= highestCalibrationDbfs; }

void applyPictureOptions (PanelSource& source, const PictureOptions& o)
{
    if (o.mode.isNotEmpty())
        setParameter (source, ParameterIds::meter, indexIn (PictureChoices::modes(), o.mode));

    if (o.ppmScale.isNotEmpty())
        setParameter (source, ParameterIds::ppmType, indexIn (PictureChoices::ppmScales(), o.ppmScale));

    if (o.needles.isNotEmpty())
    {
        // Both meters get the choice, so it holds whichever mode is shown.
        setParameter (source, ParameterIds::vuMode, indexIn (PictureChoices::needles(), o.needles));
        setParameter (source, ParameterIds::ppmMode, indexIn (PictureChoices::needles(), o.needles));
    }

    if (o.calibration)
    {
        // These are levels in dBFS, not list positions. Rounding would draw -18.4 as -18, so
        // windowCanShowCalibration tells beforehand whether a level is kept exactly.
        setParameter (source, ParameterIds::vuCalibration, juce::roundToInt (o.calibration->vuReferenceDbfs));
        setParameter (source, ParameterIds::ppmAlignment, juce::roundToInt (o.calibration->ppmAlignmentDbfs));
    }

    if (o.language.isNotEmpty())
        useLanguageForThisProcess (o.language.equalsIgnoreCase ("en"));

    applyThemeChoice (o.theme);
}

void applyThemeChoice (const juce::String& theme)
{
    if (theme.isEmpty())
        return;

    // For this process only: the user's stored theme neither replaces it nor is replaced.
    ThemeChoice choice;

    // "black" matches neither branch and keeps the default choice. Any other text must be a family
    // key, as familyNamed gives -1 otherwise.
    if (theme.equalsIgnoreCase ("aluminium"))
        choice.base = BaseTheme::brushedAluminium;
    else if (! theme.equalsIgnoreCase ("black"))
        choice.selection = juce::String (familyPrefix) + familyKey (familyNamed (theme));

    useThemeForThisProcess (choice);
}

juce::Image renderEditor (PanelSource& source, const PictureOptions& o)
{
    // A scale of 0.75 gives 480 x 270 pixels.
    return drawWindowPicture (source, juce::roundToInt (640.0 * o.scale), juce::roundToInt (360.0 * o.scale), o.ticks);
}

juce::MemoryBlock encodePng (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;
    return png.writeImageToStream (image, out) ? out.getMemoryBlock() : juce::MemoryBlock();
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // An output stream opened on an existing file appends to it, so the old picture has to go
    // first.
    file.deleteFile();
    juce::FileOutputStream out (file);

    if (! out.openedOk())
        return false;

    juce::PNGImageFormat png;
    return png.writeImageToStream (image, out) && out.getStatus().wasOk();
}

} // namespace velmora
