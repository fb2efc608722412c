# The framework's plug-in wrappers read a host's state before any of our code sees it, and Debian's JUCE 7.0.5 trusts
# what it reads there:
#   - VST3 (VST3/juce_VST3_Wrapper.cpp, setStateInformation): the size of the wrapper's private trailer comes from
#     the data and is subtracted unchecked, so a 23-byte state crashed the host; the trailer's contents went to
#     ValueTree::readFromData, which recurses and allocates as the data says.
#   - LV2 (LV2/juce_LV2_Client.cpp, retrieve): MemoryBlock::fromBase64Encoding takes the byte count in front of the
#     state text as it is, so "-1.AAAA" threw std::bad_alloc through the host.
# The installed package is never touched. At configure time the module juce_audio_plugin_client is copied into the
# build folder, the patches in patches/ are applied to the copy, and the VST3 and LV2 wrapper targets compile their
# wrapper from the copy instead of from /usr/share/juce (every other framework source still comes from there). Each
# patched line is marked "Vorzel build patch" and says why.
#
# VORZEL_FRAMEWORK_PATCHES=OFF builds the wrappers from the framework's sources as they are: only for showing what
# the checks catch without the patches (e.g. host_hostile_state_vst3 then fails).
option(VORZEL_FRAMEWORK_PATCHES "Compile the plug-in wrappers from a patched copy of the framework's sources" ON)

set(VORZEL_FRAMEWORK_PATCH_FILES
    ${CMAKE_CURRENT_SOURCE_DIR}/patches/juce-vst3-wrapper-state-trailer.patch
    ${CMAKE_CURRENT_SOURCE_DIR}/patches/juce-lv2-client-state-text.patch)

if(VORZEL_FRAMEWORK_PATCHES)
    find_program(VORZEL_PATCH_PROGRAM patch REQUIRED)
    get_target_property(vorzel_plugin_client_parent juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(vorzel_original_client "${vorzel_plugin_client_parent}/juce_audio_plugin_client")
    set(VORZEL_PATCHED_MODULES_DIR "${CMAKE_BINARY_DIR}/framework-patched")
    set(vorzel_patched_client "${VORZEL_PATCHED_MODULES_DIR}/juce_audio_plugin_client")

    # A fresh copy at every configure, so an edited patch (a configure dependency) never lands on an old copy.
    file(REMOVE_RECURSE "${VORZEL_PATCHED_MODULES_DIR}")
    file(COPY "${vorzel_original_client}" DESTINATION "${VORZEL_PATCHED_MODULES_DIR}")
    foreach(patch_file IN LISTS VORZEL_FRAMEWORK_PATCH_FILES)
        execute_process(
            COMMAND ${VORZEL_PATCH_PROGRAM} --batch --forward --strip=1 --silent --input=${patch_file}
            WORKING_DIRECTORY "${VORZEL_PATCHED_MODULES_DIR}"
            RESULT_VARIABLE patch_result
            OUTPUT_VARIABLE patch_output
            ERROR_VARIABLE patch_output)
        if(NOT patch_result EQUAL 0)
            message(FATAL_ERROR "${patch_file} does not apply to ${vorzel_original_client} (another framework "
                                "version?):\n${patch_output}")
        endif()
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VORZEL_FRAMEWORK_PATCH_FILES})

    # The wrapper targets are interface libraries whose one source is the format's unity file; that file and the
    # wrapper it includes (by a relative path) now come from the copy.
    foreach(format VST3 LV2)
        if(TARGET juce_audio_plugin_client_${format})
            set_property(TARGET juce_audio_plugin_client_${format} PROPERTY INTERFACE_SOURCES
                "${vorzel_patched_client}/juce_audio_plugin_client_${format}.cpp")
        endif()
    endforeach()
    message(STATUS "Plug-in wrappers compiled from the patched copy in ${vorzel_patched_client}")
else()
    message(WARNING "VORZEL_FRAMEWORK_PATCHES=OFF: the plug-in wrappers are the framework's own, and a crafted host "
                    "state can crash the host")
endif()
