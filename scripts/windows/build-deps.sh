#!/usr/bin/env bash
# Builds static libpng and libjpeg(-turbo) for Windows x86-64 (MinGW-w64) from Debian's own source packages.
# zlib comes from Debian's libz-mingw-w64-dev. The sources are fetched with `apt-get source` through a private
# apt configuration kept inside the build folder; the system's apt configuration is never touched.
#
# Usage: build-deps.sh <windows build folder>   (installs into <folder>/deps/prefix)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(mkdir -p "$1" && cd "$1" && pwd)"
deps="$build/deps"
prefix="$deps/prefix"
toolchain="$root/cmake/toolchains/x86_64-w64-mingw32-posix.cmake"
jobs="${VORZEL_JOBS:-$(nproc)}"

if [ -f "$prefix/.complete" ]; then
    echo "build-deps: $prefix is complete"
    exit 0
fi
rm -rf "$deps"
mkdir -p "$deps/src" "$prefix/include" "$prefix/lib"

# --- private apt configuration: source lists, state and cache all live under $deps/apt -------------------------
apt_dir="$deps/apt"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/preferences.d" "$apt_dir/state/lists/partial" \
         "$apt_dir/cache/archives/partial"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat >"$apt_dir/sources.list" <<EOF
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
EOF
cat >"$apt_dir/apt.conf" <<EOF
Dir::Etc::sourcelist "$apt_dir/sources.list";
Dir::Etc::sourceparts "$apt_dir/sources.list.d";
Dir::Etc::preferences "$apt_dir/preferences";
Dir::Etc::preferencesparts "$apt_dir/preferences.d";
Dir::State "$apt_dir/state";
Dir::State::status "/var/lib/dpkg/status";
Dir::Cache "$apt_dir/cache";
APT::Sandbox::User "root";
Acquire::Languages "none";
EOF
export APT_CONFIG="$apt_dir/apt.conf"
apt-get update -qq

# The newest version listed is not always on the mirror yet (a security upload): take the newest that downloads.
fetch_source() {
    local package="$1" version
    for version in $(apt-cache showsrc "$package" | awk '/^Version:/ { print $2 }' | sort -V -r -u); do
        if (cd "$deps/src" && apt-get source -qq "$package=$version" >"$deps/apt/$package.log" 2>&1); then
            echo "build-deps: source $package $version"
            return 0
        fi
        echo "build-deps: $package $version could not be fetched, trying an older one"
    done
    echo "build-deps: no source of $package could be fetched" >&2
    cat "$deps/apt/$package.log" >&2
    return 1
}
fetch_source libjpeg-turbo
fetch_source libpng1.6
unset APT_CONFIG

src_dir() { find "$deps/src" -maxdepth 1 -mindepth 1 -type d -name "$1" | head -n 1; }
jpeg_src="$(src_dir 'libjpeg-turbo-*')"
png_src="$(src_dir 'libpng1.6-*')"
[ -n "$jpeg_src" ] && [ -n "$png_src" ] || { echo "build-deps: source packages missing" >&2; exit 1; }

cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
       -DCMAKE_INSTALL_PREFIX="$prefix" -DVORZEL_WINDOWS_DEPS_PREFIX="$prefix")

# --- libjpeg-turbo: only the static library and its headers ----------------------------------------------------
cmake -S "$jpeg_src" -B "$deps/build-jpeg" "${cross[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF >/dev/null
cmake --build "$deps/build-jpeg" --target jpeg-static -j "$jobs"
cp "$deps/build-jpeg/libjpeg.a" "$prefix/lib/"
cp "$jpeg_src"/{jpeglib.h,jmorecfg.h,jerror.h,jpegint.h} "$deps/build-jpeg/jconfig.h" "$prefix/include/"
# Code that defines JPEG_INTERNALS (the framework's JPEG reader) includes jpegint.h. The framework includes
# jpeglib.h inside a namespace and then names `boolean` there; it declares it itself only for MSVC and Clang, and
# jconfig.h skips it once Windows' rpcndr.h has declared it globally. For C++ on MinGW it is declared again (the
# same unsigned char, so it matches the library) wherever jpeglib.h is included.
grep -q '^#ifndef __RPCNDR_H__' "$prefix/include/jconfig.h" || { echo "build-deps: unexpected jconfig.h" >&2; exit 1; }
sed -i 's|^#ifndef __RPCNDR_H__ .*|#if !defined(__RPCNDR_H__) \|\| (defined(__MINGW32__) \&\& defined(__cplusplus))|' \
    "$prefix/include/jconfig.h"

# --- libpng: static library against MinGW's static zlib -----------------------------------------------------------
cmake -S "$png_src" -B "$deps/build-png" "${cross[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
    -DZLIB_USE_STATIC_LIBS=ON -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON >/dev/null
cmake --build "$deps/build-png" --target png_static -j "$jobs"
cmake --install "$deps/build-png" >/dev/null

ls "$prefix/lib"
touch "$prefix/.complete"
echo "build-deps: done ($prefix)"
