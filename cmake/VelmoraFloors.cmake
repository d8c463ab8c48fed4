# The plug-in's code is built floor by floor: each folder of source/ is a static library that
# exposes only its own headers and links only the floors below it, so an include that points up,
# or at a floor the library does not name, finds no file and the build stops.
#
# A floor's headers are included as "<folder>/Name.h". Its library's include folder is a folder of
# the build holding a link named <folder> to source/<folder> and nothing else: a floor sees the
# folders of the floors it links (and of theirs), and source/ itself is on no include path.

function (velmora_floor_include_root folder outVar)
    set (root "${PROJECT_BINARY_DIR}/floors/${folder}")
    file (MAKE_DIRECTORY "${root}")
    if (NOT IS_SYMLINK "${root}/${folder}")
        file (CREATE_LINK "${PROJECT_SOURCE_DIR}/source/${folder}" "${root}/${folder}" SYMBOLIC)
    endif()
    set (${outVar} "${root}" PARENT_SCOPE)
endfunction()

# velmora_add_floor (<target> <folder> SOURCES ... FLOORS ... [PRIVATE_LINKS ...])
# FLOORS are the floors below, which the floor's own headers may include (linked publicly);
# PRIVATE_LINKS are libraries its sources alone use.
function (velmora_add_floor target folder)
    cmake_parse_arguments (PARSE_ARGV 2 floor "" "" "SOURCES;FLOORS;PRIVATE_LINKS")
    velmora_floor_include_root ("${folder}" root)
    add_library (${target} STATIC ${floor_SOURCES})
    target_include_directories (${target} PUBLIC "${root}")
    target_link_libraries (${target} PUBLIC ${floor_FLOORS} PRIVATE ${floor_PRIVATE_LINKS})
    # As the plug-in's shared code is built: its modules show their hosts nothing but the entry points.
    set_target_properties (${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    velmora_warn_sources (${floor_SOURCES})
endfunction()
