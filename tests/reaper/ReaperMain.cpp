#include "common/VirtualDisplay.h"
#include "support/UserFolders.h"

#include <gtest/gtest.h>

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
