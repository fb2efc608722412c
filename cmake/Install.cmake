# What `cmake --install` puts where, under the prefix (the Debian package is made from the same rules):
#   bin/vorzel, bin/vorzel-render                      the standalone app and the offline renderer
#   lib/lv2/Vorzel.lv2/, lib/vst3/Vorzel.vst3/         the plug-ins, where Linux LV2 and VST3 hosts look for them
#   share/applications/vorzel.desktop                  the desktop entry
#   share/icons/hicolor/{scalable,<N>x<N>}/apps/       the icon, as SVG and PNG sizes
#   share/man/man1/vorzel.1.gz, vorzel-render.1.gz     the manual pages
#   share/vorzel/                                      the factory library of presets and wavetables
#   share/doc/vorzel/copyright                         the licence, in Debian's machine-readable form
#   share/doc/vorzel/changelog.gz                      the Debian changelog (packaging/linux/changelog)
# `cmake --install <build> --strip` (and the Debian package) strips the programs and the plug-ins.
include(GNUInstallDirs)

set(VORZEL_ARTEFACTS_DIR ${CMAKE_BINARY_DIR}/Vorzel_artefacts/$<CONFIG>)
set(VORZEL_LV2_INSTALL_DIR lib/lv2)   # not the multiarch libdir: LV2 and VST3 hosts search lib/lv2 and lib/vst3
set(VORZEL_VST3_INSTALL_DIR lib/vst3)
set(VORZEL_DOC_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/doc/vorzel)

install(PROGRAMS ${VORZEL_ARTEFACTS_DIR}/Standalone/Vorzel DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME vorzel)
install(TARGETS vorzel-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The plug-in modules are loaded, not run: like every shared object Debian installs, they are not executable.
set(VORZEL_BUNDLE_PERMISSIONS
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
    DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(DIRECTORY ${VORZEL_ARTEFACTS_DIR}/LV2/Vorzel.lv2 DESTINATION ${VORZEL_LV2_INSTALL_DIR} ${VORZEL_BUNDLE_PERMISSIONS})
install(DIRECTORY ${VORZEL_ARTEFACTS_DIR}/VST3/Vorzel.vst3 DESTINATION ${VORZEL_VST3_INSTALL_DIR} ${VORZEL_BUNDLE_PERMISSIONS})

# install(TARGETS) strips only what it installs itself, and keeps the compiler's .comment section; the app and the
# plug-in modules are copied as files. All of them are stripped here as Debian strips its packages.
set(VORZEL_STRIPPED_BINARIES
    ${CMAKE_INSTALL_BINDIR}/vorzel
    ${CMAKE_INSTALL_BINDIR}/vorzel-render
    ${VORZEL_LV2_INSTALL_DIR}/Vorzel.lv2/libVorzel.so
    ${VORZEL_VST3_INSTALL_DIR}/Vorzel.vst3/Contents/${CMAKE_SYSTEM_PROCESSOR}-linux/Vorzel.so)
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(binary ${VORZEL_STRIPPED_BINARIES})
            execute_process(
                COMMAND \"${CMAKE_STRIP}\" --strip-unneeded --remove-section=.comment --remove-section=.note
                        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${binary}\"
                COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()")

install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/linux/vorzel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VORZEL_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS VORZEL_ICON_SIZES)
    install(FILES ${VORZEL_ICON_DIR}/${size}x${size}/vorzel.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Manual pages carry the project's version and are installed compressed.
find_program(VORZEL_GZIP gzip REQUIRED)
set(VORZEL_MAN_PAGES)
foreach(page vorzel vorzel-render)
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/packaging/linux/${page}.1.in)
    set(page_file ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1)
    configure_file(${source} ${page_file} @ONLY)
    add_custom_command(OUTPUT ${page_file}.gz
        COMMAND ${VORZEL_GZIP} -9 -n -c ${page_file} > ${page_file}.gz
        DEPENDS ${page_file}
        VERBATIM)
    list(APPEND VORZEL_MAN_PAGES ${page_file}.gz)
endforeach()
add_custom_target(vorzel_man_pages ALL DEPENDS ${VORZEL_MAN_PAGES})
install(FILES ${VORZEL_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The factory library: the tables as generated (cmake/FactoryLibrary.cmake), and presets written at install time, since a
# preset names its tables by absolute path and only then is the final prefix known (`--prefix`, or /usr for the package,
# which CPack installs with DESTDIR).
install(DIRECTORY ${VORZEL_FACTORY_BUILD_DIR}/Wavetables DESTINATION ${CMAKE_INSTALL_DATADIR}/vorzel)
install(CODE "
    set(factory \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/vorzel\")
    message(STATUS \"Writing the factory presets for \${factory}\")
    execute_process(
        COMMAND \"$<TARGET_FILE:vorzel-factory>\" --presets-only --out \"\$ENV{DESTDIR}\${factory}\"
                --table-folder \"\${factory}/Wavetables\"
        OUTPUT_QUIET
        COMMAND_ERROR_IS_FATAL ANY)")

# The licence as Debian wants it: the copyright file names it and points to the system's copy of the GPL-3 text
# (a second copy of the text would be an extra licence file to lintian).
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/linux/copyright DESTINATION ${VORZEL_DOC_INSTALL_DIR})

# The Debian changelog, compressed as Debian ships it (no name or time in the gzip header: the same bytes each build).
# Its newest entry must be this version's, so a new version cannot be packaged without one. The version has no Debian
# revision (we package our own program: a native package), so it is changelog.gz, not changelog.Debian.gz.
set(VORZEL_CHANGELOG ${CMAKE_CURRENT_SOURCE_DIR}/packaging/linux/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VORZEL_CHANGELOG})
file(READ ${VORZEL_CHANGELOG} changelog_head LIMIT 200)
string(REGEX MATCH "^vorzel \\(([^)]*)\\)" changelog_head "${changelog_head}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "packaging/linux/changelog starts with '${changelog_head}', not an entry for vorzel ${PROJECT_VERSION}")
endif()
set(VORZEL_CHANGELOG_GZ ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/doc)
add_custom_command(OUTPUT ${VORZEL_CHANGELOG_GZ}
    COMMAND ${VORZEL_GZIP} -9 -n -c ${VORZEL_CHANGELOG} > ${VORZEL_CHANGELOG_GZ}
    DEPENDS ${VORZEL_CHANGELOG}
    VERBATIM)
add_custom_target(vorzel_changelog ALL DEPENDS ${VORZEL_CHANGELOG_GZ})
install(FILES ${VORZEL_CHANGELOG_GZ} DESTINATION ${VORZEL_DOC_INSTALL_DIR})

# Everything the install rules take from the build, so the package can be made without building the tests.
add_custom_target(vorzel_packaged)
add_dependencies(vorzel_packaged Vorzel_Standalone Vorzel_LV2 Vorzel_VST3 vorzel-render vorzel_man_pages
    vorzel_changelog vorzel_factory_library)
