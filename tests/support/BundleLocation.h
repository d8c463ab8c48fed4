#pragma once

// Where the host tests find the plug-in. By default the bundles this build made, whose paths are
// compiled in; an installed copy instead when the environment names it, so that the same programs
// check what a package or an installer put in the system's plug-in folders:
//
//     VELMORA_VST3_BUNDLE   the Velmora.vst3 folder (a Windows path under Windows and Wine)
//     VELMORA_LV2_BUNDLE    the Velmora.lv2 folder
//
// A variable that is set but empty names no bundle, and the tests fail on it rather than fall back
// on the build's own: a script that lost its path must not pass on the wrong copy. Standard C++
// only, for the hosts that see nothing of the framework.

#include <cstdlib>
#include <string>

namespace velmora::test
{

namespace bundle_location_detail
{
#if defined(_WIN32)
    inline constexpr char separator = '\\';
    inline constexpr const char* vst3Architecture = "x86_64-win";
#else
    inline constexpr char separator = '/';
    inline constexpr const char* vst3Architecture = "x86_64-linux";
#endif

    /** The variable's value without the separators a shell or a user may leave at its end. */
    inline std::string folderFrom (const char* value)
    {
        std::string folder (value);

        while (folder.size() > 1 && (folder.back() == '/' || folder.back() == separator))
            folder.pop_back();

        return folder;
    }
} // namespace bundle_location_detail

/** The folder holding the VST3 module (Velmora.so, or Velmora.vst3 on Windows): the bundle's
    Contents/<architecture> when VELMORA_VST3_BUNDLE is set, otherwise the build's own folder. */
inline std::string vst3BinaryFolder (const char* builtFolder)
{
    using namespace bundle_location_detail;

    if (const char* bundle = std::getenv ("VELMORA_VST3_BUNDLE"))
        return folderFrom (bundle) + separator + "Contents" + separator + vst3Architecture;

    return builtFolder;
}

/** The Velmora.lv2 folder: VELMORA_LV2_BUNDLE when it is set, otherwise the build's own bundle. */
inline std::string lv2BundleFolder (const char* builtBundle)
{
    if (const char* bundle = std::getenv ("VELMORA_LV2_BUNDLE"))
        return bundle_location_detail::folderFrom (bundle);

    return builtBundle;
}

} // namespace velmora::test
