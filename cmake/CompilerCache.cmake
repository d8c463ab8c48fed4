# Compiles through Debian's ccache when it is installed (VELMORA_CCACHE=OFF turns it off). Objects
# are kept under ~/.cache/ccache by what they are built from, with the paths inside this tree made
# relative to it, so that another clone of the tree in another folder (CI's, right after a session)
# reuses what this machine has built; a new machine starts cold. Every build folder of the tree
# gets it: the plain, sanitizer, fuzz and JUCE 8 builds alike.

option (VELMORA_CCACHE "Compile through ccache when it is installed" ON)
find_program (VELMORA_CCACHE_PROGRAM ccache)

if (VELMORA_CCACHE AND VELMORA_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set (velmoraCompilerCache
        env
        "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}"
        # Objects with line tables (the sanitizer and fuzz builds) would otherwise be told apart by
        # the folder they were built in.
        CCACHE_NOHASHDIR=1
        CCACHE_MAXSIZE=10G
        "${VELMORA_CCACHE_PROGRAM}")
    set (CMAKE_C_COMPILER_LAUNCHER ${velmoraCompilerCache})
    set (CMAKE_CXX_COMPILER_LAUNCHER ${velmoraCompilerCache})
endif()
