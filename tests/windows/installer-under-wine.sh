#!/usr/bin/env bash
# The Windows installer under Wine, in two steps that a test of the installed app can run between:
#   install:   runs the installer silently (/S); the app, the VST3 bundle (the very files the build made), the
#              uninstaller, the Start-menu shortcut and the uninstall entry in the 64-bit registry must be where
#              Windows programs and VST3 hosts look for them, and the entry must carry the version. The factory
#              library must be beside the app, its presets naming the installed tables, and so must the licence
#              and the readme.
#   uninstall: runs the registered quiet uninstall command; the files, the shortcut and the entry must be gone.
# Usage: installer-under-wine.sh install <wine prefix> <version> <setup.exe> <built Vorzel.exe> <built Vorzel.vst3>
#        installer-under-wine.sh uninstall <wine prefix> <version>
set -euo pipefail
step="$1"
prefix="$2"
version="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/wine-session.sh"

[ -f "$prefix/system.reg" ] || { echo "FAIL: no Wine prefix in $prefix" >&2; exit 1; }
drive_c="$prefix/drive_c"
install_dir="$drive_c/Program Files/Vorzel"
vst3_bundle="$drive_c/Program Files/Common Files/VST3/Vorzel.vst3"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vorzel.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorzel'
installed_paths=("$install_dir/Vorzel.exe" "$install_dir/vorzel-factory.exe" "$install_dir/Factory" "$install_dir/Uninstall.exe"
    "$install_dir/LICENSE.txt" "$install_dir/README.txt" "$vst3_bundle" "$shortcut")

failures=0
check() { # check <description> <command...>: counts a failure unless the command succeeds
    local what="$1"
    shift
    if "$@"; then echo "PASS: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

trap end_wine_session EXIT
wine_session "$prefix"

# The uninstall entry's values, as Windows' own reg.exe shows them: "name<TAB>value" lines.
registry_entry() { # registry_entry <view: 32 or 64>
    wine reg query "$uninstall_key" "/reg:$1" 2>/dev/null | tr -d '\r' \
        | sed -n 's/^    \([A-Za-z]*\)    REG_[A-Z_]*    \(.*\)$/\1\t\2/p'
}
registry_value() { # registry_value <name>: from the 64-bit view
    registry_entry 64 | awk -F '\t' -v name="$1" '$1 == name { print $2 }'
}

if [ "$step" = "install" ]; then
    setup="$4"
    built_app="$5"
    built_vst3="$6"
    for f in "$setup" "$built_app" "$built_vst3"; do
        [ -e "$f" ] || { echo "FAIL: $f is not built" >&2; exit 1; }
    done
    for p in "${installed_paths[@]}"; do
        [ ! -e "$p" ] || { echo "FAIL: $p exists before the install: the prefix is not fresh" >&2; exit 1; }
    done

    set +e
    wine "$setup" /S 2>&1 | tr -d '\r'
    status=${PIPESTATUS[0]}
    set -e
    check "the silent install ends with exit code 0 (got $status)" [ "$status" -eq 0 ]
    wineserver -w # everything the installer started has ended

    check "Vorzel.exe is the built app" cmp -s "$built_app" "$install_dir/Vorzel.exe"
    check "the uninstaller is beside it" [ -s "$install_dir/Uninstall.exe" ]
    check "LICENSE.txt is beside it and is the licence" \
        grep -q "GNU GENERAL PUBLIC LICENSE" "$install_dir/LICENSE.txt"
    check "README.txt is beside it and names version $version" grep -qF "Vorzel $version" "$install_dir/README.txt"

    factory="$install_dir/Factory"
    tables=$(find "$factory/Wavetables" -name '*.wav' 2>/dev/null | wc -l)
    presets=$(find "$factory/Presets" -name '*.vorsl' 2>/dev/null | wc -l)
    check "the factory library beside the app: at least 16 tables (got $tables) and 24 presets (got $presets)" \
        [ "$tables" -ge 16 -a "$presets" -ge 24 ]
    first_sound="$factory/Presets/Keys/Velvet Keys.vorsl"
    check "the first start's preset is there" [ -s "$first_sound" ]
    # Every table a preset names is an installed one, by its Windows path.
    check "the presets name installed tables only" python3 - "$factory" <<'PY'
import pathlib, re, sys
factory = pathlib.Path(sys.argv[1])
bad, named = [], 0
for preset in factory.glob("Presets/**/*.vorsl"):
    for path in re.findall(r'\bpath[AB]="([^"]+)"', preset.read_text(encoding="utf-8")):
        named += 1
        prefix = "C:\\Program Files\\Vorzel\\Factory\\Wavetables\\"
        if not path.startswith(prefix) or not (factory / "Wavetables" / path[len(prefix):]).is_file():
            bad.append(f"{preset.name}: {path}")
print("\n".join(bad) or f"{named} table paths, all installed")
sys.exit(1 if bad or named == 0 else 0)
PY
    check "Vorzel.vst3 in the common VST3 folder is the built bundle" diff -r "$built_vst3" "$vst3_bundle"
    check "the Start-menu shortcut exists" [ -s "$shortcut" ]
    check "the shortcut starts the installed Vorzel.exe" \
        python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); t = sys.argv[2]
sys.exit(0 if t.encode("latin-1") in d or t.encode("utf-16-le") in d else 1)' \
        "$shortcut" 'C:\Program Files\Vorzel\Vorzel.exe'

    echo "uninstall entry:"
    registry_entry 64 | sed 's/^/  /'
    expect_value() { # expect_value <name> <value>
        local actual
        actual="$(registry_value "$1")"
        check "$1 is '$2' (got '$actual')" [ "$actual" = "$2" ]
    }
    expect_value DisplayName "Vorzel"
    expect_value DisplayVersion "$version"
    expect_value Publisher "Vorzel"
    expect_value InstallLocation 'C:\Program Files\Vorzel'
    expect_value DisplayIcon 'C:\Program Files\Vorzel\Vorzel.exe,0'
    expect_value UninstallString '"C:\Program Files\Vorzel\Uninstall.exe"'
    expect_value QuietUninstallString '"C:\Program Files\Vorzel\Uninstall.exe" /S'
    check "the entry is in the 64-bit registry only" [ -z "$(registry_entry 32)" ]
elif [ "$step" = "uninstall" ]; then
    # The command Windows runs for a silent removal, as the entry names it.
    quiet="$(registry_value QuietUninstallString)"
    [ -n "$quiet" ] || { echo "FAIL: no uninstall entry: nothing was installed" >&2; exit 1; }
    uninstaller="$(sed -n 's/^"\(.*\)" \/S$/\1/p' <<<"$quiet")"
    [ -n "$uninstaller" ] || { echo "FAIL: unexpected QuietUninstallString '$quiet'" >&2; exit 1; }

    set +e
    wine "$uninstaller" /S 2>&1 | tr -d '\r'
    status=${PIPESTATUS[0]}
    set -e
    check "the silent uninstall starts with exit code 0 (got $status)" [ "$status" -eq 0 ]
    # The uninstaller hands over to a copy of itself (so it can delete itself); wait for every process to end.
    wineserver -w

    for p in "${installed_paths[@]}"; do
        check "removed: ${p#"$drive_c"/}" [ ! -e "$p" ]
    done
    check "the install folder is gone" [ ! -e "$install_dir" ]
    check "the uninstall entry is gone" [ -z "$(registry_entry 64)" ]
    left="$(find "$drive_c/Program Files" "$drive_c/ProgramData" -iname '*vorzel*' 2>/dev/null || true)"
    check "nothing named Vorzel is left in Program Files or ProgramData${left:+: $left}" [ -z "$left" ]
else
    echo "unknown step '$step' (install or uninstall)" >&2
    exit 2
fi

[ "$failures" -eq 0 ] || { echo "FAIL: $failures check(s) failed"; exit 1; }
echo "PASS"
