# The factory library, written by vorzel-factory (tools/factory) into <build>/factory whenever the generator changes:
#   Wavetables/<name>.wav            the tables (2048-sample frames, with a 'clm ' cycle-size chunk)
#   Presets/<category>/<name>.vorsl  the presets, naming the tables in this folder by their absolute paths
# so the app built here (./scripts/run.sh) plays them. The installed copy gets presets of its own, written at install
# time for the prefix they land in (cmake/Install.cmake). It takes about a fifth of a second.
# A cross build cannot run the generator here: the Windows installer runs it once it is installed.
set(VORZEL_FACTORY_BUILD_DIR ${CMAKE_BINARY_DIR}/factory)
if(NOT CMAKE_CROSSCOMPILING)
    set(VORZEL_FACTORY_STAMP ${CMAKE_BINARY_DIR}/factory.stamp)
    add_custom_command(OUTPUT ${VORZEL_FACTORY_STAMP}
        COMMAND vorzel-factory --out ${VORZEL_FACTORY_BUILD_DIR}
        COMMAND ${CMAKE_COMMAND} -E touch ${VORZEL_FACTORY_STAMP}
        DEPENDS vorzel-factory
        COMMENT "Writing the factory library into ${VORZEL_FACTORY_BUILD_DIR}"
        VERBATIM)
    add_custom_target(vorzel_factory_library ALL DEPENDS ${VORZEL_FACTORY_STAMP})
endif()
