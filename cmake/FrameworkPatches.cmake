# The framework's plug-in wrappers read a host's state before any of our code sees it, and Debian's JUCE 7.0.5 trusts
# what it reads there:
#   - VST3 (VST3/juce_VST3_Wrapper.cpp, setStateInformation): the size of the wrapper's private trailer comes from
#     the data and is subtracted unchecked, so a 23-byte state crashed the host; the trailer's contents went to
#     ValueTree::readFromData, which recurses and allocates as the data says.
#   - LV2 (LV2/juce_LV2_Client.cpp, retrieve): MemoryBlock::fromBase64Encoding takes the byte count in front of the
#     state text as it is, so "-1.AAAA" threw std::bad_alloc through the host.
# And on Linux the framework's window (native/juce_linux_Windowing.cpp in juce_gui_basics) ran a 100 Hz tick for as
# long as it lived, waking the message thread of an editor that had nothing to paint: it now rests when idle.
# The installed package is never touched. At configure time each module a patch names (juce_audio_plugin_client,
# juce_gui_basics) is copied into the build folder (the files to patch; links to the package's for the rest), the
# patches in patches/ are applied to the copy, and the targets compile that module's unity sources from the copy
# instead of from /usr/share/juce (every other framework source still comes from there). Each patched line is marked
# "Vorzel build patch" and says why.
#
# VORZEL_FRAMEWORK_PATCHES=OFF builds the wrappers from the framework's sources as they are: only for showing what
# the checks catch without the patches (e.g. host_hostile_state_vst3 then fails).
option(VORZEL_FRAMEWORK_PATCHES "Compile the plug-in wrappers and the window code from a patched copy of the framework's sources" ON)

set(VORZEL_FRAMEWORK_PATCH_FILES
    ${CMAKE_CURRENT_SOURCE_DIR}/patches/juce-vst3-wrapper-state-trailer.patch
    ${CMAKE_CURRENT_SOURCE_DIR}/patches/juce-lv2-client-state-text.patch
    ${CMAKE_CURRENT_SOURCE_DIR}/patches/juce-linux-window-idle-tick.patch)

if(VORZEL_FRAMEWORK_PATCHES)
    find_program(VORZEL_PATCH_PROGRAM patch REQUIRED)
    set(VORZEL_PATCHED_MODULES_DIR "${CMAKE_BINARY_DIR}/framework-patched")
    set(vorzel_patched_client "${VORZEL_PATCHED_MODULES_DIR}/juce_audio_plugin_client")

    # The patches are applied afresh at every configure to fresh copies in a staging folder, so an edited patch (a
    # configure dependency) never lands on an old copy; a patched file then replaces the build's copy only when its
    # contents differ, so a configure that changes nothing (a new source file of ours) recompiles none of the
    # framework. Every other file of a patched module is a symbolic link to the package's, so that a header reached
    # both through the copy (a relative include) and through the package's path is one and the same file to the
    # compiler (clang tells files apart by identity for #pragma once, not by contents).
    set(vorzel_patched_files)
    foreach(patch_file IN LISTS VORZEL_FRAMEWORK_PATCH_FILES)
        file(STRINGS "${patch_file}" patched_lines REGEX "^\\+\\+\\+ b/")
        foreach(line IN LISTS patched_lines)
            string(REGEX REPLACE "^\\+\\+\\+ b/([^\t\r]*).*$" "\\1" patched_path "${line}")
            list(APPEND vorzel_patched_files "${patched_path}")
        endforeach()
    endforeach()
    set(vorzel_patched_modules)
    foreach(patched_path IN LISTS vorzel_patched_files)
        string(REGEX REPLACE "/.*$" "" module_name "${patched_path}")
        list(APPEND vorzel_patched_modules "${module_name}")
    endforeach()
    list(REMOVE_DUPLICATES vorzel_patched_modules)

    set(vorzel_patch_stage "${CMAKE_BINARY_DIR}/framework-patch-stage")
    file(REMOVE_RECURSE "${vorzel_patch_stage}")
    foreach(patched_path IN LISTS vorzel_patched_files)
        string(REGEX REPLACE "/.*$" "" module_name "${patched_path}")
        get_target_property(module_parent juce::${module_name} INTERFACE_JUCE_MODULE_PATH)
        get_filename_component(stage_dir "${vorzel_patch_stage}/${patched_path}" DIRECTORY)
        file(MAKE_DIRECTORY "${stage_dir}")
        file(COPY_FILE "${module_parent}/${patched_path}" "${vorzel_patch_stage}/${patched_path}")
    endforeach()
    foreach(patch_file IN LISTS VORZEL_FRAMEWORK_PATCH_FILES)
        execute_process(
            COMMAND ${VORZEL_PATCH_PROGRAM} --batch --forward --strip=1 --silent --input=${patch_file}
            WORKING_DIRECTORY "${vorzel_patch_stage}"
            RESULT_VARIABLE patch_result
            OUTPUT_VARIABLE patch_output
            ERROR_VARIABLE patch_output)
        if(NOT patch_result EQUAL 0)
            message(FATAL_ERROR "${patch_file} does not apply to the framework's sources (another framework "
                                "version?):\n${patch_output}")
        endif()
    endforeach()

    foreach(module_name IN LISTS vorzel_patched_modules)
        get_target_property(module_parent juce::${module_name} INTERFACE_JUCE_MODULE_PATH)
        file(GLOB_RECURSE vorzel_module_files LIST_DIRECTORIES FALSE RELATIVE "${module_parent}"
             "${module_parent}/${module_name}/*")
        foreach(module_file IN LISTS vorzel_module_files)
            set(build_copy "${VORZEL_PATCHED_MODULES_DIR}/${module_file}")
            get_filename_component(module_file_dir "${build_copy}" DIRECTORY)
            file(MAKE_DIRECTORY "${module_file_dir}")
            if(module_file IN_LIST vorzel_patched_files)
                if(IS_SYMLINK "${build_copy}")
                    file(REMOVE "${build_copy}")
                endif()
                file(COPY_FILE "${vorzel_patch_stage}/${module_file}" "${build_copy}" ONLY_IF_DIFFERENT)
            elseif(NOT IS_SYMLINK "${build_copy}")
                file(REMOVE "${build_copy}")
                file(CREATE_LINK "${module_parent}/${module_file}" "${build_copy}" SYMBOLIC)
            endif()
        endforeach()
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
    # The window code: juce_gui_basics is an interface library whose sources are its unity files; they (and the
    # native files they include by relative paths) now come from the copy, for every target that links it.
    get_target_property(vorzel_gui_basics_parent juce::juce_gui_basics INTERFACE_JUCE_MODULE_PATH)
    get_target_property(vorzel_gui_basics_sources juce::juce_gui_basics INTERFACE_SOURCES)
    list(TRANSFORM vorzel_gui_basics_sources REPLACE "^${vorzel_gui_basics_parent}/" "${VORZEL_PATCHED_MODULES_DIR}/")
    get_target_property(vorzel_gui_basics_target juce::juce_gui_basics ALIASED_TARGET)
    if(NOT vorzel_gui_basics_target)
        set(vorzel_gui_basics_target juce::juce_gui_basics)
    endif()
    set_property(TARGET ${vorzel_gui_basics_target} PROPERTY INTERFACE_SOURCES ${vorzel_gui_basics_sources})
    message(STATUS "Plug-in wrappers and window code compiled from the patched copy in ${VORZEL_PATCHED_MODULES_DIR}")
else()
    message(WARNING "VORZEL_FRAMEWORK_PATCHES=OFF: the plug-in wrappers are the framework's own, and a crafted host "
                    "state can crash the host; the window's tick never rests")
endif()
