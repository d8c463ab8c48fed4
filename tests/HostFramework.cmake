# The framework as the host-side test programs use it (VST3 hosting, LV2 hosting where the plug-in
# has an LV2 build, windows), compiled once for all of them. They share no code with the plug-in,
# whose own copy of the framework is built with a plug-in's settings.
add_library (velmora_host_framework STATIC)
target_link_libraries (velmora_host_framework
    PRIVATE
        juce::juce_audio_processors
        juce::juce_gui_extra
    PUBLIC
        juce::juce_recommended_config_flags)
# Debian's JUCE 7 decodes images with the system's libpng and libjpeg, which its own app targets
# link; built with MinGW on JUCE 8, with the codecs JUCE carries. The hosts read no FLAC or Ogg there.
if (TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_link_libraries (velmora_host_framework PRIVATE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
elseif (MINGW)
    target_compile_definitions (velmora_host_framework PUBLIC JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0)
    target_sources (velmora_host_framework PRIVATE "${PROJECT_SOURCE_DIR}/cmake/mingw-compat/MingwComIdentifiers.cpp")
endif()
if (WIN32)
    set (velmoraHostsLv2 0)
else()
    set (velmoraHostsLv2 1)
endif()
target_compile_definitions (velmora_host_framework PUBLIC
    JUCE_STANDALONE_APPLICATION=1
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=${velmoraHostsLv2}
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_MODAL_LOOPS_PERMITTED=1)
# What the modules' own targets would give a program that links them: their definitions and
# include folders (the module headers as system headers), without their sources.
target_compile_definitions (velmora_host_framework INTERFACE $<TARGET_PROPERTY:velmora_host_framework,COMPILE_DEFINITIONS>)
target_include_directories (velmora_host_framework INTERFACE $<TARGET_PROPERTY:velmora_host_framework,INCLUDE_DIRECTORIES>)
velmora_juce_headers_as_system (velmora_host_framework)
get_target_property (velmoraHostModulePath juce::juce_core INTERFACE_JUCE_MODULE_PATH)
target_include_directories (velmora_host_framework SYSTEM INTERFACE "${velmoraHostModulePath}")

# Where the host-side programs find the built plug-in. Windows test programs run under Wine, which
# shows the build machine's root as drive Z:.
if (WIN32)
    set (velmoraHostPathPrefix "Z:")
else()
    set (velmoraHostPathPrefix "")
endif()

# What every host-side test program takes: the framework above, GoogleTest, the VST3 interfaces that
# come with JUCE (read as a host reads them: system headers, not ours) and the built VST3 module. On
# Windows it is linked statically, to run under Wine; elsewhere it opens windows through X11 and
# its tests are registered with CTest.
function (velmora_host_test_program target)
    target_link_libraries (${target} PRIVATE velmora_host_framework GTest::gtest)
    target_include_directories (${target} SYSTEM PRIVATE "${velmoraHostModulePath}/juce_audio_processors/format_types/VST3_SDK")
    add_dependencies (${target} Velmora_VST3)

    if (WIN32)
        target_link_options (${target} PRIVATE -static-libgcc -static-libstdc++ -static)
    else()
        find_package (X11 REQUIRED)
        target_link_libraries (${target} PRIVATE X11::X11 ${CMAKE_DL_LIBS})
        gtest_discover_tests (${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS bundles)
    endif()
endfunction()
