#include <gtest/gtest.h>

#if defined(_WIN32)

// The plug-in reads the user's settings and themes from the Windows user's own folders: under Wine,
// a prefix made for the run (scripts/windows).
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}

#else

#include "common/VirtualDisplay.h"
#include "support/UserFolders.h"

#include <cstdlib>

int main (int argc, char** argv)
{
    // A home folder of the tests' own: the plug-in reads the user's settings and themes from it.
    const auto home = velmora::test::uniqueTemporaryFolder ("velmora-reaper-home");
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    const velmora::VirtualDisplay display;

    testing::InitGoogleTest (&argc, argv);
    const int result = RUN_ALL_TESTS();
    home.deleteRecursively();
    return result;
}

#endif
