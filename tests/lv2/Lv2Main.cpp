#include "common/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main (int argc, char** argv)
{
    // A home folder of the tests' own: the plug-in reads the user's settings and themes from it.
    std::string home = (std::filesystem::temp_directory_path() / "velmora-lv2-home-XXXXXX").string();

    if (mkdtemp (home.data()) == nullptr)
        return 1;

    setenv ("HOME", home.c_str(), 1);
    const velmora::VirtualDisplay display;

    testing::InitGoogleTest (&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove_all (home);
    return result;
}
