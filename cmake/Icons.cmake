# The app's icon. packaging/icons/vorzel.svg is the drawing; the PNG sizes that desktops and the Windows build
# need are rendered from it with rsvg-convert (package librsvg2-bin) when the build is configured, since the
# framework reads the Windows icon's images at configure time too. They land in <build>/icons/<N>x<N>/vorzel.png.

set(VORZEL_ICON_SVG ${CMAKE_CURRENT_SOURCE_DIR}/packaging/icons/vorzel.svg)
set(VORZEL_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(VORZEL_ICON_DIR ${CMAKE_CURRENT_BINARY_DIR}/icons)

find_program(VORZEL_RSVG_CONVERT rsvg-convert REQUIRED)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VORZEL_ICON_SVG})

foreach(size IN LISTS VORZEL_ICON_SIZES)
    set(png ${VORZEL_ICON_DIR}/${size}x${size}/vorzel.png)
    if(NOT EXISTS ${png} OR ${VORZEL_ICON_SVG} IS_NEWER_THAN ${png})
        file(MAKE_DIRECTORY ${VORZEL_ICON_DIR}/${size}x${size})
        execute_process(
            COMMAND ${VORZEL_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${VORZEL_ICON_SVG}
            RESULT_VARIABLE status
            ERROR_VARIABLE error)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "rendering the ${size}x${size} icon failed: ${error}")
        endif()
    endif()
endforeach()
