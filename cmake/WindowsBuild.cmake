# Windows x86-64 build, cross-compiled with MinGW-w64 (see cmake/toolchains/ and scripts/windows/).
#
# Standalone and VST3 only. Debian's JUCE always uses the system's zlib, libpng and libjpeg: zlib comes from
# libz-mingw-w64-dev, libpng and libjpeg are built for MinGW by scripts/windows/build-deps.sh. FLAC and Ogg Vorbis
# have no MinGW builds here, and the framework's Windows Media reader is for MSVC builds, so wavetables are read
# from WAV and AIFF files (the framework's own MP3 decoder is left out: crafted frames make it write past its
# buffers). Audio runs through WASAPI and DirectSound.

set(VORZEL_FORMATS Standalone VST3)

# The GoogleTest suite is the Linux build's; the Windows checks live in tests/windows and run under Wine.
set(VORZEL_BUILD_TESTS OFF)

set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

add_library(vorzel_windows_libs INTERFACE)
target_link_libraries(vorzel_windows_libs INTERFACE PNG::PNG JPEG::JPEG ZLIB::ZLIB)
set(VORZEL_PLATFORM_LIBS vorzel_windows_libs)

set(VORZEL_PLATFORM_DEFINITIONS
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_ALSA=0
    JUCE_JACK=0
    JUCE_WASAPI=1
    JUCE_DIRECTSOUND=1)
