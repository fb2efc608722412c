#!/usr/bin/env bash
# The Debian package end to end. Builds vorzel_<version>_<arch>.deb with CPack from the build folder and checks its
# control fields (the dependencies, found by dpkg-shlibdeps, cover every library the binaries link or open) and its exact
# file list; installs it on this machine with `apt-get install ./vorzel_*.deb`, so its declared dependencies
# resolve; then, as a user would: lv2ls lists our URI, the installed LV2 passes the metadata checks and plays notes
# in jalv on a dummy JACK server, a host loads the installed VST3, the app from the PATH opens its window,
# vorzel-render from the PATH prints the version, the desktop entry validates and the manual page is found; then
# purges the package and checks that nothing of it is left. Whatever happens, the package is removed at the end.
# Every LV2 tool runs with LV2_PATH set to the system folder only, so a bundle elsewhere never stands in for it.
#
# Needs root (or passwordless sudo), as it installs into the system. Refuses to run when vorzel is installed already.
# Usage: deb-package.sh <build folder> <version> <LV2 URI> <vorzel-host-fixture> <vorzel-host-check>
#                       <factory library folder of the build: the same files must be in /usr/share/vorzel, its presets
#                        naming the tables there; it need not exist>
set -euo pipefail
build="$(cd "$1" && pwd)"
version="$2"
uri="$3"
fixture="$4"
host_check="$5"
factory_library="$6"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

package=vorzel
arch="$(dpkg --print-architecture)"
system_lv2=/usr/lib/lv2
system_vst3=/usr/lib/vst3

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null || { echo "FAIL: installing the package needs root or passwordless sudo" >&2; exit 1; }
    SUDO="sudo -n"
fi
for tool in cpack dpkg-deb apt-get readelf strings file ldconfig lv2ls desktop-file-validate man; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done
for tool in "$fixture" "$host_check"; do
    [ -x "$tool" ] || { echo "FAIL: $tool is not built" >&2; exit 1; }
done
[ -f "$build/CPackConfig.cmake" ] || { echo "FAIL: $build is not a configured build folder" >&2; exit 1; }
if dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qv '^not-installed$'; then
    echo "FAIL: $package is installed on this machine already; this test installs and removes its own (remove it first)" >&2
    exit 1
fi

apt_get() { # waits for the package database when another apt or dpkg holds it
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -q "$@"
}

work="$(mktemp -d)"
chmod 755 "$work" # apt reads the package as its own unprivileged user
installed=""
new_packages=()
remove_package() {
    apt_get purge "$package" >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; return 1; }
    # Dependencies this install brought in (and nothing installed since by hand) go again too.
    local auto=() p
    for p in "${new_packages[@]}"; do
        if [ "$p" != "$package" ] && apt-mark showauto "$p" | grep -qx "$p"; then auto+=("$p"); fi
    done
    if [ ${#auto[@]} -gt 0 ]; then
        echo "removing the dependencies the install brought in: ${auto[*]}"
        apt_get purge "${auto[@]}" >>"$work/purge.log" 2>&1 || { cat "$work/purge.log"; return 1; }
    fi
}
cleanup() {
    local status=$?
    if [ -n "$installed" ]; then
        echo "removing $package after a failure"
        remove_package || status=1
    fi
    rm -rf "$work"
    exit $status
}
trap cleanup EXIT
trap 'exit 1' INT TERM

failures=0
check() { # check <description> <command...>: counts a failure unless the command succeeds
    local what="$1"
    shift
    if "$@"; then echo "PASS: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
must() { # must <description> <command...>: stops the test unless the command succeeds
    local what="$1"
    shift
    "$@" || { echo "FAIL: $what"; exit 1; }
    echo "PASS: $what"
}

# --- build ----------------------------------------------------------------------------------------------------
echo "--- cpack"
SECONDS=0
cpack --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb="$work/cpack/${package}_${version}_${arch}.deb"
must "cpack made $(basename "$deb") in $SECONDS s ($(du -k "$deb" 2>/dev/null | cut -f1) KiB)" [ -f "$deb" ]

# --- control fields -------------------------------------------------------------------------------------------
echo "--- control fields"
dpkg-deb --info "$deb" | sed 's/^/  /'
field() { dpkg-deb --field "$deb" "$1"; }
check "Package is $package" [ "$(field Package)" = "$package" ]
check "Version is $version" [ "$(field Version)" = "$version" ]
check "Architecture is $arch" [ "$(field Architecture)" = "$arch" ]
check "Section is sound" [ "$(field Section)" = "sound" ]
check "Priority is optional" [ "$(field Priority)" = "optional" ]
check "Maintainer is given ($(field Maintainer))" [ -n "$(field Maintainer)" ]
check "Homepage is given ($(field Homepage))" [ -n "$(field Homepage)" ]
description_lines=$(field Description | wc -l)
check "Description has a synopsis and a long text ($description_lines lines)" [ "$description_lines" -ge 4 ]
check "the synopsis is shorter than 80 characters" [ "$(field Description | head -n 1 | wc -c)" -le 80 ]

dpkg-deb --extract "$deb" "$work/root"
# Every ELF file of the package (its libraries are checked once it is installed), stripped as Debian ships them.
mapfile -t elves < <(find "$work/root" -type f -exec sh -c 'file -b "$1" | grep -q "^ELF"' _ {} \; -print | sort)
check "the package holds ELF files (${#elves[@]})" [ ${#elves[@]} -ge 4 ]
for elf in "${elves[@]}"; do
    check "stripped: ${elf#"$work/root"}" sh -c 'file -b "$1" | grep -q ", stripped"' _ "$elf"
done

# --- file list ------------------------------------------------------------------------------------------------
echo "--- file list"
expected_files=(
    usr/bin/vorzel
    usr/bin/vorzel-render
    usr/lib/lv2/Vorzel.lv2/libVorzel.so
    usr/lib/lv2/Vorzel.lv2/manifest.ttl
    usr/lib/lv2/Vorzel.lv2/dsp.ttl
    usr/lib/lv2/Vorzel.lv2/ui.ttl
    usr/lib/vst3/Vorzel.vst3/Contents/x86_64-linux/Vorzel.so
    usr/share/applications/vorzel.desktop
    usr/share/icons/hicolor/scalable/apps/vorzel.svg
    usr/share/man/man1/vorzel.1.gz
    usr/share/man/man1/vorzel-render.1.gz
    usr/share/doc/vorzel/copyright
    usr/share/doc/vorzel/changelog.gz
)
for size in 16 22 24 32 48 64 128 256 512; do
    expected_files+=("usr/share/icons/hicolor/${size}x${size}/apps/vorzel.png")
done
if [ -d "$factory_library" ]; then
    while IFS= read -r f; do expected_files+=("usr/share/vorzel/$f"); done < <(cd "$factory_library" && find . -type f | sed 's|^\./||')
fi
printf '%s\n' "${expected_files[@]}" | sort >"$work/expected-files.txt"
# The package's entries, one a line: mode<TAB>owner/group<TAB>path (without "./"; paths may hold spaces).
dpkg-deb --fsys-tarfile "$deb" | python3 -c '
import stat, sys, tarfile
with tarfile.open(fileobj=sys.stdin.buffer, mode="r|") as archive:
    for entry in archive:
        kind = stat.S_IFDIR if entry.isdir() else stat.S_IFREG if entry.isfile() else stat.S_IFLNK
        path = entry.name[2:] if entry.name.startswith("./") else entry.name
        if path.strip("/"):
            print(stat.filemode(kind | entry.mode), entry.uname + "/" + entry.gname, path.rstrip("/"), sep="\t")
' >"$work/contents.txt"
awk -F '\t' '$1 !~ /^d/ { print $3 }' "$work/contents.txt" | sort >"$work/files.txt"
if diff -u "$work/expected-files.txt" "$work/files.txt" >"$work/files.diff"; then
    check "the package holds exactly the expected ${#expected_files[@]} files" true
else
    check "the package holds exactly the expected files (- missing, + unexpected)" false
    sed 's/^/  /' "$work/files.diff"
fi
check "every entry belongs to root/root" [ -z "$(awk -F '\t' '$2 != "root/root"' "$work/contents.txt")" ]
bad_modes="$(awk -F '\t' '$1 !~ /^d/ { exe = ($3 ~ /^usr\/bin\//); want = exe ? "-rwxr-xr-x" : "-rw-r--r--"
                               if ($1 != want) print $3 " is " $1 }
                  $1 ~ /^d/ && $1 != "drwxr-xr-x" { print $3 " is " $1 }' "$work/contents.txt")"
check "programs are 755, everything else 644 (plug-in modules too), folders 755${bad_modes:+: $bad_modes}" [ -z "$bad_modes" ]

# --- lintian --------------------------------------------------------------------------------------------------
echo "--- lintian"
# Debian's package checker, down to its informational and pedantic tags: any tag fails the test.
lintian_status=0
if command -v lintian >/dev/null; then
    lintian --display-info --pedantic --fail-on error,warning,info,pedantic "$deb" >"$work/lintian.txt" 2>&1 \
        || lintian_status=$?
else
    echo "lintian is not installed (package lintian)" >"$work/lintian.txt"
    lintian_status=127
fi
sed 's/^/  /' "$work/lintian.txt"
lintian_tags=$(grep -cE '^[EWIPX]: ' "$work/lintian.txt" || true)
check "lintian reports no tag (exit status $lintian_status, $lintian_tags tags)" \
    [ "$lintian_status" -eq 0 -a "$lintian_tags" -eq 0 ]

# --- install --------------------------------------------------------------------------------------------------
echo "--- apt-get install ./$(basename "$deb")"
# What exists before, to tell afterwards what the package added and whether its removal takes all of it again.
awk -F '\t' '{ print "/" $3 }' "$work/contents.txt" | sort -u >"$work/paths.txt"
while read -r p; do [ -e "$p" ] && echo "$p"; done <"$work/paths.txt" >"$work/paths-before.txt" || true
dpkg-query -W -f='${binary:Package}\n' | sed 's/:.*//' | sort -u >"$work/packages-before.txt"
installed=1
(cd "$work/cpack" && apt_get install "./$(basename "$deb")") >"$work/install.log" 2>&1 \
    || { cat "$work/install.log"; exit 1; }
dpkg-query -W -f='${binary:Package}\n' | sed 's/:.*//' | sort -u >"$work/packages-after.txt"
mapfile -t new_packages < <(comm -13 "$work/packages-before.txt" "$work/packages-after.txt")
must "apt-get installed $package ${version} (new packages: ${new_packages[*]})" \
    [ "$(dpkg-query -W -f='${db:Status-Status} ${Version}' "$package")" = "installed $version" ]
dpkg -L "$package" | sed 's|^/||' | sort >"$work/installed-paths.txt"
check "dpkg lists every file of the package as installed" \
    sh -c '! comm -23 "$1" "$2" | grep -q .' _ "$work/expected-files.txt" "$work/installed-paths.txt"
missing=""
for f in "${expected_files[@]}"; do [ -e "/$f" ] || missing="$missing /$f"; done
check "every file is on disk${missing:+; missing:$missing}" [ -z "$missing" ]

echo "--- libraries the binaries link or open by name"
# Linked libraries (NEEDED) must be in Depends; libraries opened by name at run time in Depends or Recommends.
for elf in "${elves[@]}"; do readelf -d "$elf" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; done | sort -u >"$work/linked.txt"
for elf in "${elves[@]}"; do strings -a "$elf" | grep -E '^lib[A-Za-z0-9_+-]+\.so\.[0-9]+$' || true; done | sort -u \
    | comm -23 - "$work/linked.txt" >"$work/opened.txt"
relation_packages() { # the package names in a relation field, without versions and with every alternative
    tr ',|' '\n\n' <<<"$(field "$1")" | sed 's/(.*)//; s/:.*//; s/ //g' | grep -v '^$' | sort -u
}
echo "Depends: $(field Depends)"
echo "Recommends: $(field Recommends)"
relation_packages Depends >"$work/depends.txt"
relation_packages Recommends | sort -u - "$work/depends.txt" >"$work/depends-or-recommends.txt"
# The package that owns a library file; dpkg may know it under /lib or /usr/lib (merged /usr).
owner_of() {
    local p candidate owner
    for p in "$1" "$(readlink -f "$1")"; do
        for candidate in "$p" "${p#/usr}" "/usr$p"; do
            owner="$(dpkg -S "$candidate" 2>/dev/null | head -n 1 | cut -d: -f1)"
            [ -n "$owner" ] && { echo "$owner"; return 0; }
        done
    done
}
ldconfig -p >"$work/ldconfig.txt"
check_covered() { # check_covered <soname list> <package list> <field names>
    local soname path owner
    while read -r soname; do
        path="$(awk -v s="$soname" '$1 == s && /x86-64/ { print $NF; exit }' "$work/ldconfig.txt")"
        owner="$([ -n "$path" ] && owner_of "$path" || true)"
        check "$soname (${owner:-no package on this machine}) is in $3" grep -qx "${owner:-none}" "$2"
    done <"$1"
}
check_covered "$work/linked.txt" "$work/depends.txt" "Depends"
check_covered "$work/opened.txt" "$work/depends-or-recommends.txt" "Depends or Recommends"

# --- the installed LV2 --------------------------------------------------------------------------------------
echo "--- LV2 in $system_lv2"
LV2_PATH="$system_lv2" lv2ls >"$work/lv2ls.txt"
check "lv2ls lists <$uri>" grep -qxF "$uri" "$work/lv2ls.txt"
check "lv2info finds it in $system_lv2/Vorzel.lv2" \
    sh -c 'LV2_PATH="$1" lv2info "$2" | grep -q "Bundle: *file://$1/Vorzel.lv2/"' _ "$system_lv2" "$uri"
echo "--- lv2-metadata.sh"
check "the installed LV2's metadata passes" "$here/lv2-metadata.sh" "$system_lv2" "$uri" 118 "$version"
echo "--- lv2-jalv-playback.sh"
check "the installed LV2 plays in jalv" "$here/lv2-jalv-playback.sh" "$fixture" "$system_lv2" "$uri"

# --- the installed VST3 -------------------------------------------------------------------------------------
echo "--- VST3 in $system_vst3"
check "a host loads the installed VST3 and finds version $version" \
    "$here/plugin-host-check.sh" "$fixture" "$host_check" --vst3 "$system_vst3/Vorzel.vst3" --version "$version"

# --- the app, the renderer, the desktop entry, the manual ---------------------------------------------------
echo "--- programs on the PATH"
path_only="PATH=/usr/local/bin:/usr/bin:/bin"
check "vorzel is /usr/bin/vorzel on the PATH" [ "$(env "$path_only" sh -c 'command -v vorzel')" = /usr/bin/vorzel ]
check "the installed app opens its window and quits" "$here/standalone-window.sh" /usr/bin/vorzel
render_version="$(env "$path_only" vorzel-render --version)" || render_version="(failed)"
check "vorzel-render --version from the PATH prints 'vorzel-render $version' (got '$render_version')" \
    [ "$render_version" = "vorzel-render $version" ]
if [ -d "$factory_library" ]; then
    # The presets were written at install time for /usr: each names its tables where the package put them.
    misplaced="$(grep -rhoE 'path[AB]="[^"]*"' /usr/share/vorzel/Presets | sed -E 's/^path[AB]="(.*)"$/\1/' | sort -u |
        while IFS= read -r table; do
            case "$table" in /usr/share/vorzel/Wavetables/*) [ -f "$table" ] || echo "$table" ;; *) echo "$table" ;; esac
        done)"
    check "every installed preset names tables installed in /usr/share/vorzel/Wavetables${misplaced:+: $misplaced}" \
        [ -z "$misplaced" ]
fi

desktop=/usr/share/applications/vorzel.desktop
check "desktop-file-validate passes on $desktop" sh -c '[ -z "$(desktop-file-validate "$1" 2>&1)" ]' _ "$desktop"
desktop-file-validate "$desktop" || true
exec_line="$(sed -n 's/^Exec=//p' "$desktop")"
icon_name="$(sed -n 's/^Icon=//p' "$desktop")"
check "its Exec ($exec_line) is a program on the PATH" env "$path_only" sh -c 'command -v "$1" >/dev/null' _ "${exec_line%% *}"
check "its Icon ($icon_name) is in the hicolor theme" [ -f "/usr/share/icons/hicolor/scalable/apps/$icon_name.svg" ]
for page in vorzel vorzel-render; do
    check "man finds $page(1)" [ "$(man -w "$page" 2>/dev/null)" = "/usr/share/man/man1/$page.1.gz" ]
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)"
    check "$page(1) formats without warnings${warnings:+: $warnings}" [ -z "$warnings" ]
done

# --- removal --------------------------------------------------------------------------------------------------
echo "--- apt-get purge $package"
remove_package
installed=""
check "dpkg knows nothing of $package any more" \
    sh -c '[ "$(dpkg-query -W -f="\${db:Status-Status}" "$1" 2>/dev/null || echo not-installed)" = not-installed ]' _ "$package"
while read -r p; do [ -e "$p" ] && echo "$p"; done <"$work/paths.txt" >"$work/paths-after.txt" || true
left="$(comm -13 "$work/paths-before.txt" "$work/paths-after.txt" | tr '\n' ' ')"
check "every file and folder the package added is gone${left:+; left: $left}" [ -z "$left" ]
gone="$(comm -23 "$work/paths-before.txt" "$work/paths-after.txt" | tr '\n' ' ')"
check "every folder that was there before is still there${gone:+; gone: $gone}" [ -z "$gone" ]
dpkg-query -W -f='${binary:Package}\n' | sed 's/:.*//' | sort -u >"$work/packages-end.txt"
check "the installed packages are the same as before" cmp -s "$work/packages-before.txt" "$work/packages-end.txt"

[ "$failures" -eq 0 ] || { echo "FAIL: $failures check(s) failed"; exit 1; }
echo "PASS"
