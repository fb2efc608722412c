#!/usr/bin/env bash
# The Debian package end to end, without installing it: nothing is written outside a temporary folder and the build
# folder, no root is needed and nothing on the machine changes. Builds vorzel_<version>_<arch>.deb with CPack from the
# build folder and extracts it into a temporary folder, then checks
#   - its control fields, its exact file list, owners and modes, that its programs and plug-ins are stripped, and
#     lintian down to its pedantic tags;
#   - what an install would do: the control archive holds no maintainer script and no conffile (so dpkg installs the
#     listed files and nothing else, and a purge takes exactly them away again), its md5sums match the files, no file
#     belongs to an installed package already, and apt-get resolves its dependencies (--simulate, no lock taken, no
#     cache or log written outside the temporary folder);
#   - the dependencies (found by dpkg-shlibdeps) cover every library the binaries link or open by name;
#   - the extracted files at work: lv2ls and lv2info find our URI in the extracted LV2 folder, its metadata passes,
#     it plays notes in jalv on a dummy JACK server, a host (vorzel-host-check) loads the extracted LV2 and VST3,
#     the extracted programs print their version, the desktop entry validates, the manual pages format;
#   - the package as installed: in a private mount namespace the extracted /usr lies over the machine's /usr
#     (read-only overlay, gone with the namespace; root, or an unprivileged user namespace otherwise). There the
#     presets name tables that are where the package puts them, man finds the pages, the desktop entry's program and
#     icon are found, and the app started by its bare name "vorzel" through PATH finds its factory library and plays
#     its first-start sound (standalone-from-path.sh).
# Every LV2 tool runs with LV2_PATH set to the extracted folder only, so a bundle elsewhere never stands in for it.
#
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

for tool in cpack dpkg-deb dpkg-query apt-get readelf strings file ldconfig lv2ls lv2info desktop-file-validate man \
    lintian md5sum unshare python3; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done
for tool in "$fixture" "$host_check"; do
    [ -x "$tool" ] || { echo "FAIL: $tool is not built" >&2; exit 1; }
done
[ -f "$build/CPackConfig.cmake" ] || { echo "FAIL: $build is not a configured build folder" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
root="$work/root" # the package's files, as dpkg would lay them out under /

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

dpkg-deb --extract "$deb" "$root"
# Every ELF file of the package, stripped as Debian ships them.
mapfile -t elves < <(find "$root" -type f -exec sh -c 'file -b "$1" | grep -q "^ELF"' _ {} \; -print | sort)
check "the package holds ELF files (${#elves[@]})" [ ${#elves[@]} -ge 4 ]
for elf in "${elves[@]}"; do
    check "stripped: ${elf#"$root"}" sh -c 'file -b "$1" | grep -q ", stripped"' _ "$elf"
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
lintian --display-info --pedantic --fail-on error,warning,info,pedantic "$deb" >"$work/lintian.txt" 2>&1 \
    || lintian_status=$?
sed 's/^/  /' "$work/lintian.txt"
lintian_tags=$(grep -cE '^[EWIPX]: ' "$work/lintian.txt" || true)
check "lintian reports no tag (exit status $lintian_status, $lintian_tags tags)" \
    [ "$lintian_status" -eq 0 -a "$lintian_tags" -eq 0 ]

# --- what an install would do ---------------------------------------------------------------------------------
echo "--- control archive"
mkdir "$work/control"
dpkg-deb --control "$deb" "$work/control"
control_members="$(cd "$work/control" && find . -mindepth 1 | sed 's|^\./||' | sort | tr '\n' ' ')"
# Without maintainer scripts, triggers or conffiles, dpkg puts the listed files in place and nothing else, and a purge
# takes exactly those away again: the file list above is the whole effect of an install.
check "the control archive is control and md5sums only, no maintainer script or conffile (has: $control_members)" \
    [ "$control_members" = "control md5sums " ]
sed 's/^[0-9a-f]*  //' "$work/control/md5sums" | sort >"$work/md5sums-files.txt"
check "md5sums names every file of the package" cmp -s "$work/expected-files.txt" "$work/md5sums-files.txt"
check "every file matches its md5sum" sh -c 'cd "$1" && md5sum --check --quiet "$2"' _ "$root" "$work/control/md5sums"
# dpkg refuses a package that would overwrite another package's file.
owned="$(sed 's|^|/|' "$work/expected-files.txt" | tr '\n' '\0' | xargs -0 dpkg-query --search 2>/dev/null |
    grep -v "^$package: " || true)"
check "no file of the package belongs to an installed package${owned:+: $owned}" [ -z "$owned" ]

echo "--- apt-get install --simulate"
# A simulation resolves the dependencies as an install would, against this machine's packages and package lists.
# No lock is taken, the package cache is built in memory only and apt's planner log goes to the temporary folder.
mkdir "$work/apt-log"
simulate_status=0
apt-get install --simulate -q -o Debug::NoLocking=true -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= \
    -o Dir::Log="$work/apt-log" "$deb" >"$work/simulate.txt" 2>&1 || simulate_status=$?
sed 's/^/  /' "$work/simulate.txt"
brought_in="$(sed -n 's/^Inst \([^ ]*\) .*/\1/p' "$work/simulate.txt" | grep -vx "$package" | tr '\n' ' ' || true)"
check "apt-get would install $package $version (exit status $simulate_status; it would bring in: ${brought_in:-nothing})" \
    sh -c '[ "$1" -eq 0 ] && grep -q "^Inst $2 ($3 " "$4"' _ "$simulate_status" "$package" "$version" "$work/simulate.txt"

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
            owner="$(dpkg-query --search "$candidate" 2>/dev/null | head -n 1 | cut -d: -f1)"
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

# --- the extracted plug-ins -----------------------------------------------------------------------------------
lv2="$root/usr/lib/lv2"
vst3="$root/usr/lib/vst3/Vorzel.vst3"
echo "--- LV2 in the package's usr/lib/lv2"
LV2_PATH="$lv2" lv2ls >"$work/lv2ls.txt" 2>&1 || true
check "lv2ls lists <$uri>" grep -qxF "$uri" "$work/lv2ls.txt"
check "lv2info finds it in the package's Vorzel.lv2" \
    sh -c 'LV2_PATH="$1" lv2info "$2" | grep -q "Bundle: *file://$1/Vorzel.lv2/"' _ "$lv2" "$uri"
echo "--- lv2-metadata.sh"
check "the package's LV2 metadata passes" "$here/lv2-metadata.sh" "$lv2" "$uri" 118 "$version"
echo "--- lv2-jalv-playback.sh"
check "the package's LV2 plays in jalv" "$here/lv2-jalv-playback.sh" "$fixture" "$lv2" "$uri"
echo "--- plugin-host-check.sh"
check "a host loads the package's LV2" \
    "$here/plugin-host-check.sh" "$fixture" "$host_check" --lv2 "$lv2" --uri "$uri"
check "a host loads the package's VST3 and finds version $version" \
    "$here/plugin-host-check.sh" "$fixture" "$host_check" --vst3 "$vst3" --version "$version"

# --- the extracted programs, desktop entry and manual pages ---------------------------------------------------
echo "--- programs"
for program in vorzel vorzel-render; do
    printed="$("$root/usr/bin/$program" --version 2>&1)" || printed="(failed) $printed"
    check "$program --version prints '$program $version' (got '$printed')" [ "$printed" = "$program $version" ]
done
desktop="$root/usr/share/applications/vorzel.desktop"
desktop-file-validate "$desktop" >"$work/desktop-file-validate.txt" 2>&1 || true
sed 's/^/  /' "$work/desktop-file-validate.txt"
check "desktop-file-validate passes on vorzel.desktop" [ ! -s "$work/desktop-file-validate.txt" ]
for page in vorzel vorzel-render; do
    status=0
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)" \
        || status=$?
    check "$page(1) formats without warnings (exit status $status)${warnings:+: $warnings}" \
        [ "$status" -eq 0 -a -z "$warnings" ]
done

# --- the package as installed ---------------------------------------------------------------------------------
echo "--- the package's /usr over this machine's, in a private mount namespace"
# installed_view <command...>: runs the command where /usr shows the package's files over the machine's, read-only;
# the mount is private to the command and its children and ends with them. Root makes the namespace itself, anyone
# else through a user namespace of their own.
enter_namespace=(unshare --mount --propagation private)
[ "$(id -u)" -eq 0 ] || enter_namespace=(unshare --user --map-root-user --mount --propagation private)
installed_view() {
    "${enter_namespace[@]}" sh -c 'mount -t overlay vorzel-package -o "ro,lowerdir=$1/usr:/usr" /usr && shift && exec "$@"' \
        _ "$root" "$@"
}
must "a private mount namespace shows the package in /usr (${enter_namespace[*]})" installed_view test -x /usr/bin/vorzel

path_only="PATH=/usr/local/bin:/usr/bin:/bin"
check "vorzel is /usr/bin/vorzel on the PATH" \
    [ "$(installed_view env "$path_only" sh -c 'command -v vorzel')" = /usr/bin/vorzel ]
if [ -d "$factory_library" ]; then
    # The presets were written at packaging time for /usr: each names its tables where the package puts them.
    misplaced="$(installed_view sh -c 'grep -rhoE "path[AB]=\"[^\"]*\"" /usr/share/vorzel/Presets' |
        sed -E 's/^path[AB]="(.*)"$/\1/' | sort -u |
        while IFS= read -r table; do
            case "$table" in /usr/share/vorzel/Wavetables/*) installed_view test -f "$table" || echo "$table" ;; *) echo "$table" ;; esac
        done)"
    check "every preset names tables installed in /usr/share/vorzel/Wavetables${misplaced:+: $misplaced}" [ -z "$misplaced" ]
fi
exec_line="$(sed -n 's/^Exec=//p' "$desktop")"
icon_name="$(sed -n 's/^Icon=//p' "$desktop")"
check "the desktop entry's Exec ($exec_line) is a program on the PATH" \
    installed_view env "$path_only" sh -c 'command -v "$1" >/dev/null' _ "${exec_line%% *}"
check "its Icon ($icon_name) is in the hicolor theme" \
    installed_view test -f "/usr/share/icons/hicolor/scalable/apps/$icon_name.svg"
for page in vorzel vorzel-render; do
    check "man finds $page(1)" \
        [ "$(installed_view env -u MANPATH man -w "$page" 2>/dev/null)" = "/usr/share/man/man1/$page.1.gz" ]
done
echo "--- standalone-from-path.sh /usr/bin/vorzel"
check "the app, started as \"vorzel\" through PATH, finds its factory library and plays its first-start sound" \
    installed_view "$here/standalone-from-path.sh" /usr/bin/vorzel

[ "$failures" -eq 0 ] || { echo "FAIL: $failures check(s) failed"; exit 1; }
echo "PASS"
