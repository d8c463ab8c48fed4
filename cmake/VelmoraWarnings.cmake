# Warnings for our own sources only: JUCE's module sources compile inside the same targets and warn
# under GCC, so the flags go on our files, and JUCE's headers are included as system headers.
function (velmora_warn_sources)
    if (MSVC)
        # Checked warning-free with GCC here; on a compiler this machine cannot run, warnings are
        # reported without stopping the module build.
        set (flags /W4)
    else()
        set (flags -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
                   -Wconversion -Wsign-conversion -Wcast-align -Wformat=2 -Wimplicit-fallthrough
                   -Werror)
    endif()
    set_property (SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS ${flags})
endfunction()

# Makes JUCE's module folder a system include folder for a target, so that warnings in the
# framework's headers do not drown (or fail) our own.
function (velmora_juce_headers_as_system target)
    get_target_property (modulePath juce::juce_core INTERFACE_JUCE_MODULE_PATH)
    if (modulePath)
        target_include_directories (${target} SYSTEM PRIVATE "${modulePath}")
    endif()
endfunction()
