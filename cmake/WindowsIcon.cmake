# Vorzel.exe's icon (Explorer, the taskbar and the app's own window, which the framework takes from the .exe):
# <build>/icons/vorzel.ico, made from the PNG sizes of cmake/Icons.cmake with the framework's juceaide, and compiled
# into the app as its only icon resource. The installer shows the same .ico.
#
# Not through juce_add_plugin's ICON_BIG: with an icon, the framework also marks the VST3 bundle's folder with
# Windows' `attrib` after every link, which a cross build on Linux does not have.

set(VORZEL_WINDOWS_ICON ${VORZEL_ICON_DIR}/vorzel.ico)
add_custom_command(OUTPUT ${VORZEL_WINDOWS_ICON}
    COMMAND juce::juceaide winicon ${VORZEL_WINDOWS_ICON}
            ${VORZEL_ICON_DIR}/256x256/vorzel.png ${VORZEL_ICON_DIR}/32x32/vorzel.png
    DEPENDS ${VORZEL_ICON_DIR}/256x256/vorzel.png ${VORZEL_ICON_DIR}/32x32/vorzel.png
    VERBATIM)

set(VORZEL_ICON_RESOURCE ${VORZEL_ICON_DIR}/vorzel-icon.rc)
file(CONFIGURE OUTPUT ${VORZEL_ICON_RESOURCE} CONTENT "1 ICON \"@VORZEL_WINDOWS_ICON@\"\n" @ONLY)
set_source_files_properties(${VORZEL_ICON_RESOURCE} PROPERTIES OBJECT_DEPENDS ${VORZEL_WINDOWS_ICON})
target_sources(Vorzel_Standalone PRIVATE ${VORZEL_ICON_RESOURCE})
