# What the Windows build ships, in the build folder:
#   Vorzel-<version>-windows-x86_64-setup.exe   the installer (NSIS, packaging/windows/installer.nsi)
#   Vorzel-<version>-windows-x86_64.zip         Vorzel.exe, vorzel-factory.exe and the Vorzel.vst3 bundle side by side,
#                                               to unzip anywhere (vorzel-factory --beside-program then writes the
#                                               factory library beside them), with LICENSE.txt and README.txt
# The installer is made with makensis from Debian's nsis package and carries the app's icon (cmake/WindowsIcon.cmake).

include(${CMAKE_CURRENT_LIST_DIR}/WindowsIcon.cmake)
find_program(VORZEL_MAKENSIS makensis REQUIRED)
# ImageMagick (Debian's imagemagick; its own name first, as `convert` may be another program earlier on the PATH).
find_program(VORZEL_IMAGEMAGICK NAMES convert-im6.q16 convert REQUIRED)

# The picture beside the installer's welcome and finish pages, 164 x 314 as NSIS wants it: the icon and the name
# on the editor's dark violet.
set(VORZEL_INSTALLER_SIDE_BITMAP ${VORZEL_ICON_DIR}/installer-side.bmp)
add_custom_command(OUTPUT ${VORZEL_INSTALLER_SIDE_BITMAP}
    COMMAND ${VORZEL_IMAGEMAGICK} -size 164x314 "gradient:#120820-#051030"
            ${VORZEL_ICON_DIR}/128x128/vorzel.png -geometry +18+70 -composite
            -font DejaVu-Sans-Bold -pointsize 24 -fill "#FF6EC7" -gravity north -annotate +0+212 Vorzel
            -type TrueColor BMP3:${VORZEL_INSTALLER_SIDE_BITMAP}
    DEPENDS ${VORZEL_ICON_DIR}/128x128/vorzel.png
    VERBATIM)

set(VORZEL_WINDOWS_PACKAGE_NAME Vorzel-${PROJECT_VERSION}-windows-x86_64)
set(VORZEL_WINDOWS_INSTALLER ${CMAKE_BINARY_DIR}/${VORZEL_WINDOWS_PACKAGE_NAME}-setup.exe)
set(VORZEL_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/${VORZEL_WINDOWS_PACKAGE_NAME}.zip)
set(VORZEL_WINDOWS_VST3_BUNDLE ${CMAKE_BINARY_DIR}/Vorzel_artefacts/$<CONFIG>/VST3/Vorzel.vst3)
set(VORZEL_INSTALLER_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/installer.nsi)

# The texts that go with the programs in both packages, as Windows text files (CRLF): the licence and a readme
# with the version, what each file is and how to install from the zip.
set(VORZEL_WINDOWS_LICENSE ${CMAKE_BINARY_DIR}/windows-texts/LICENSE.txt)
set(VORZEL_WINDOWS_README ${CMAKE_BINARY_DIR}/windows-texts/README.txt)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/LICENSE ${VORZEL_WINDOWS_LICENSE} @ONLY NEWLINE_STYLE WIN32)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/README.txt.in ${VORZEL_WINDOWS_README} @ONLY
    NEWLINE_STYLE WIN32)

# -WX: any warning of makensis fails the build.
add_custom_command(OUTPUT ${VORZEL_WINDOWS_INSTALLER}
    COMMAND ${VORZEL_MAKENSIS} -V2 -WX
            -DVERSION=${PROJECT_VERSION}
            -DAPP_EXE=$<TARGET_FILE:Vorzel_Standalone>
            -DFACTORY_EXE=$<TARGET_FILE:vorzel-factory>
            -DVST3_BUNDLE=${VORZEL_WINDOWS_VST3_BUNDLE}
            -DICON=${VORZEL_WINDOWS_ICON}
            -DSIDE_BITMAP=${VORZEL_INSTALLER_SIDE_BITMAP}
            -DLICENSE_FILE=${VORZEL_WINDOWS_LICENSE}
            -DREADME_FILE=${VORZEL_WINDOWS_README}
            -DOUTFILE=${VORZEL_WINDOWS_INSTALLER}
            ${VORZEL_INSTALLER_SCRIPT}
    DEPENDS ${VORZEL_INSTALLER_SCRIPT} ${VORZEL_WINDOWS_LICENSE} ${VORZEL_WINDOWS_README} ${VORZEL_WINDOWS_ICON}
            ${VORZEL_INSTALLER_SIDE_BITMAP}
            Vorzel_Standalone Vorzel_VST3 vorzel-factory
    COMMENT "Making the installer ${VORZEL_WINDOWS_PACKAGE_NAME}-setup.exe"
    VERBATIM)

set(VORZEL_WINDOWS_ZIP_STAGING ${CMAKE_BINARY_DIR}/zip-staging)
add_custom_command(OUTPUT ${VORZEL_WINDOWS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${VORZEL_WINDOWS_ZIP_STAGING}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VORZEL_WINDOWS_ZIP_STAGING}/Vorzel.vst3
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Vorzel_Standalone> ${VORZEL_WINDOWS_ZIP_STAGING}/
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:vorzel-factory> ${VORZEL_WINDOWS_ZIP_STAGING}/
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${VORZEL_WINDOWS_VST3_BUNDLE} ${VORZEL_WINDOWS_ZIP_STAGING}/Vorzel.vst3
    COMMAND ${CMAKE_COMMAND} -E copy ${VORZEL_WINDOWS_LICENSE} ${VORZEL_WINDOWS_README} ${VORZEL_WINDOWS_ZIP_STAGING}/
    COMMAND ${CMAKE_COMMAND} -E chdir ${VORZEL_WINDOWS_ZIP_STAGING}
            ${CMAKE_COMMAND} -E tar cf ${VORZEL_WINDOWS_ZIP} --format=zip
            Vorzel.exe vorzel-factory.exe Vorzel.vst3 LICENSE.txt README.txt
    DEPENDS Vorzel_Standalone Vorzel_VST3 vorzel-factory ${VORZEL_WINDOWS_LICENSE} ${VORZEL_WINDOWS_README}
    COMMENT "Packing ${VORZEL_WINDOWS_PACKAGE_NAME}.zip"
    VERBATIM)

# The Windows product: the app, the VST3 and the two packages holding them.
add_custom_target(vorzel_windows ALL DEPENDS ${VORZEL_WINDOWS_INSTALLER} ${VORZEL_WINDOWS_ZIP})
add_dependencies(vorzel_windows Vorzel_Standalone Vorzel_VST3 vorzel-factory)
