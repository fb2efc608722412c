# The Debian package vorzel_<version>_<arch>.deb, made by CPack from the install rules (cmake/Install.cmake):
#   cpack --config <build>/CPackConfig.cmake -B <output folder>     (scripts/package.sh does it all)
# Its dependencies are worked out from the binaries by dpkg-shlibdeps, plus the libraries the framework opens at
# run time by name (dlopen), which no linker records: the X11 libraries its windows need, and JACK's client
# library, recommended only, since the app and the plug-ins run without JACK.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorzel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Vorzel)
set(CPACK_PACKAGE_CONTACT "Vorzel <dev@vorzel.example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://vorzel.example.org")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "16-voice wavetable synthesizer (app, LV2 and VST3 plug-ins)")
# The long description, wrapped at 72 columns as Debian's policy asks (dpkg indents each line by one more).
set(CPACK_PACKAGE_DESCRIPTION
"Vorzel is a polyphonic synthesizer whose voices play two wavetables
loaded from audio files, scanning through their frames along two
drawable evolution curves. Envelopes, LFOs, random jumps, grit, bit
depth, stereo phase, ring modulation, a resonant 4-pole low-pass
filter, chorus and reverb shape the sound, which is saved with the
host's project and in .vorsl preset files.

This package holds the standalone app (ALSA or JACK), the LV2 and
VST3 plug-ins for plug-in hosts such as Ardour, Carla, Qtractor or
Reaper, and vorzel-render, which renders a MIDI file through a preset
into a WAV file.")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # vorzel_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2, libxrender1, libxss1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libjack-jackd2-0 | libjack0")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "jackd2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
