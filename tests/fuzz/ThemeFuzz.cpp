// Any bytes as a theme file in the themes folder. The reader refuses it or gives a theme whose name
// fits the limit; a theme it gives is written and read back as the same theme. And any bytes as
// XML: what the strict reader takes, the framework's writer and the one-line writer write, and the
// reader reads back as the same tree (the settings rely on both for values that are XML).

#include "FuzzSupport.h"

#include "prefs/StrictXml.h"
#include "themes/ThemeFiles.h"

#include <cstdint>

namespace
{
juce::File folder;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    velmora::fuzz::startJuce();
    folder = velmora::fuzz::scratchFolder ("velmora-fuzz-theme");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using velmora::fuzz::require;

    if (const auto tree = velmora::parseStrictXml (reinterpret_cast<const char*> (data), size))
    {
        for (const auto& written : { tree->toString().toStdString(), velmora::writeXmlOnOneLine (*tree).toStdString() })
        {
            const auto again = velmora::parseStrictXml (written.data(), written.size());
            require (again != nullptr && again->isEquivalentTo (tree.get(), false), "written XML reads back differently");
        }
    }

    const auto file = folder.getChildFile ("entrada.tstema");
    require (file.replaceWithData (data, size), "cannot write the input");

    const auto theme = velmora::readThemeFile (file);

    if (! theme)
        return 0;

    require (theme->name.length() <= velmora::ThemeFiles::maximumNameLength, "a name over the limit");

    const auto copy = folder.getChildFile ("copia.tstema");
    require (velmora::writeThemeFile (*theme, copy), "a theme that was read cannot be written");
    const auto again = velmora::readThemeFile (copy);
    require (again.has_value(), "a written theme cannot be read");
    require (again->colours == theme->colours, "the colours changed on the way");
    require (again->name == theme->name, "the name changed on the way");
    return 0;
}
