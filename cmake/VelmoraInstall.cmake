# Where `cmake --install` (and so the Debian packages, debian/) puts everything: the VST3 and LV2
# bundles where every host on the system looks, the standalone app on the PATH with its desktop
# entry, icon and AppStream metadata, and velmora-meter with its manual page and bash completion.
# The plug-in folders are the same on every distribution (lib/vst3, lib/lv2), never multiarch ones.
include (GNUInstallDirs)

if (TARGET Velmora_VST3)
    install (DIRECTORY "$<TARGET_FILE_DIR:Velmora_VST3>/../../../Velmora.vst3" DESTINATION lib/vst3 COMPONENT plugin
             USE_SOURCE_PERMISSIONS)
endif()

if (TARGET Velmora_LV2)
    install (DIRECTORY "$<TARGET_FILE_DIR:Velmora_LV2>" DESTINATION lib/lv2 COMPONENT plugin
             USE_SOURCE_PERMISSIONS)
endif()

if (TARGET Velmora_Standalone AND UNIX AND NOT APPLE)
    install (PROGRAMS "$<TARGET_FILE:Velmora_Standalone>" DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME velmora COMPONENT plugin)
    install (FILES resources/linux/velmora.1 DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT plugin)
    install (FILES resources/linux/com.torresonante.velmora.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT plugin)
    install (FILES resources/linux/com.torresonante.velmora.metainfo.xml DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo" COMPONENT plugin)
    install (FILES resources/emblem.svg DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps" RENAME com.torresonante.velmora.svg
             COMPONENT plugin)
endif()

if (TARGET velmora-meter)
    install (TARGETS velmora-meter RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT meter)
    install (FILES "${PROJECT_BINARY_DIR}/tools/velmora-meter.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT meter)
    install (FILES "${PROJECT_BINARY_DIR}/tools/velmora-meter.bash-completion" DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions"
             RENAME velmora-meter COMPONENT meter)
endif()
