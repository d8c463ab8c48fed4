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
    int indexIn (const juce::StringArray& choices, const juce::String& value) { return choices.indexOf (value.toLowerCase()); }

    void setParameter (PanelSource& source, const char* id, int index)
    {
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

juce::String checkPictureOptions (const PictureOptions& o)
{
    if (o.mode.isNotEmpty() && indexIn ({ "vu", "ppm", "lufs" }, o.mode) < 0)
        return "unknown mode \"" + o.mode + "\" (vu, ppm or lufs)";

    if (o.ppmScale.isNotEmpty() && indexIn ({ "ebu", "bbc", "din" }, o.ppmScale) < 0)
        return "unknown PPM scale \"" + o.ppmScale + "\" (ebu, bbc or din)";

    if (o.needles.isNotEmpty() && indexIn ({ "stereo", "mono" }, o.needles) < 0)
        return "unknown needles \"" + o.needles + "\" (stereo or mono)";

    if (o.language.isNotEmpty() && indexIn ({ "es", "en" }, o.language) < 0)
        return "unknown language \"" + o.language + "\" (es or en)";

    if (o.theme.isNotEmpty() && indexIn ({ "black", "aluminium" }, o.theme) < 0 && familyNamed (o.theme) < 0)
        return "unknown theme \"" + o.theme + "\" (black, aluminium, jade, corvina, hielo, fucsia, ambar or claro)";

    if (! (o.scale >= 0.75 && o.scale <= 2.0))
        return "the size must be a scale from 0.75 to 2";

    return {};
}

bool windowCanShowCalibration (double dbfs) { return dbfs == std::round (dbfs) && dbfs >= lowestCalibrationDbfs && dbfs <= highestCalibrationDbfs; }

void applyPictureOptions (PanelSource& source, const PictureOptions& o)
{
    if (o.mode.isNotEmpty())
        setParameter (source, ParameterIds::meter, indexIn ({ "vu", "ppm", "lufs" }, o.mode));

    if (o.ppmScale.isNotEmpty())
        setParameter (source, ParameterIds::ppmType, indexIn ({ "ebu", "bbc", "din" }, o.ppmScale));

    if (o.needles.isNotEmpty())
    {
        setParameter (source, ParameterIds::vuMode, indexIn ({ "stereo", "mono" }, o.needles));
        setParameter (source, ParameterIds::ppmMode, indexIn ({ "stereo", "mono" }, o.needles));
    }

    if (o.calibration)
    {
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

    if (theme.equalsIgnoreCase ("aluminium"))
        choice.base = BaseTheme::brushedAluminium;
    else if (! theme.equalsIgnoreCase ("black"))
        choice.selection = juce::String (familyPrefix) + familyKey (familyNamed (theme));

    useThemeForThisProcess (choice);
}

juce::Image renderEditor (PanelSource& source, const PictureOptions& o)
{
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
    file.deleteFile();
    juce::FileOutputStream out (file);

    if (! out.openedOk())
        return false;

    juce::PNGImageFormat png;
    return png.writeImageToStream (image, out) && out.getStatus().wasOk();
}

} // namespace velmora
