#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Vorzel needs.
# Usage: install-deps.sh [--sanitizers] [--windows]
#   --sanitizers  also clang with its sanitizer runtimes and libFuzzer (the sanitizer builds of test.sh --ci, fuzz.sh)
#   --windows     also the Windows cross build and its checks under Wine (scripts/windows/)
# Idempotent: returns quickly when everything is already installed. Needs root (or sudo).
set -euo pipefail

packages=(
    # toolchain
    build-essential cmake ninja-build pkg-config ccache git
    # applies patches/ to the build's copy of the framework's plug-in wrappers (cmake/FrameworkPatches.cmake)
    patch
    # framework and the libraries it links on Linux
    juce-modules-source juce-tools libjack-jackd2-dev
    # tests
    libgtest-dev googletest libbenchmark-dev python3
    # real material for the render tests: General MIDI songs and single-cycle wavetables
    openttd-openmsx lmms-common
    # headless rendering and a virtual display for the app
    fonts-dejavu-core xvfb xauth x11-utils xdotool imagemagick
    # real hosts: a JACK server with a dummy backend, LV2 host and tools (lv2_validate runs sordi's sord_validate),
    # a recorder, a MIDI player
    jackd2 jack-capture jalv lilv-utils serdi lv2-dev sordi python3-jack-client python3-mido python3-numpy
    # packaging: the icon's PNG sizes, the Debian package (CPack's dpkg-shlibdeps needs `file`) and its checker,
    # desktop entry check
    librsvg2-bin file dpkg-dev lintian desktop-file-utils
)

for option in "$@"; do
    case "$option" in
        --sanitizers | --windows) ;;
        *)
            echo "install-deps: unknown option $option (known: --sanitizers, --windows)" >&2
            exit 2
            ;;
    esac
done

# --sanitizers: clang with its sanitizer runtimes and libFuzzer, for the sanitizer builds and the fuzz targets
if [[ " $* " == *" --sanitizers "* ]]; then
    packages+=(clang-19 libclang-rt-19-dev libfuzzer-19-dev)
fi

# --windows: also the Windows cross build and its checks under Wine (scripts/windows/)
if [[ " $* " == *" --windows "* ]]; then
    packages+=(
        g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
        # Debian's sources of libpng and libjpeg-turbo, fetched with apt-get source and built for MinGW
        dpkg-dev debian-archive-keyring
        wine wine64
        # the installer
        nsis
    )
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all packages present"
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# jackd2 asks whether to enable real-time limits; the answer is fixed so the install never stops to ask.
echo "jackd2 jackd/tweak_rt_limits boolean false" | $SUDO debconf-set-selections
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq "${missing[@]}"
