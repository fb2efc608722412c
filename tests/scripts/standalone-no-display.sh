#!/usr/bin/env bash
# The app where no window can be opened (over SSH, DISPLAY unset): --version and --help print their text and end
# with status 0; an unknown option is refused with one line on stderr and status 1; a plain start ends with one line
# on stderr and status 2, never by a signal. Each runs with a fresh home folder whose settings file must stay as it was.
# Usage: standalone-no-display.sh <path to the Vorzel executable> <version the project declares>
set -euo pipefail
app="$1"
version="$2"
[ -x "$app" ] || { echo "FAIL: $app is not built" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
check() { # check <condition as text> <what>: prints ok or FAIL
    if eval "$1"; then echo "ok   $2"; else echo "FAIL: $2"; failures=$((failures + 1)); fi
}

# A display number that nothing serves (the same free-number test the virtual display uses).
dead_display=""
for n in $(seq 150 199); do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then dead_display=":$n"; break; fi
done
[ -n "$dead_display" ] || { echo "FAIL: no free display number for the test" >&2; exit 1; }

# run <name> <DISPLAY value, or "unset"> <arguments...>: runs the app with a fresh HOME, no audio server of its own
# and at most 60 s; leaves its status in STATUS and its output in $work/<name>.out and .err.
run() {
    local name="$1" display="$2"
    shift 2
    local home="$work/$name-home"
    rm -rf "$home"
    mkdir -p "$home/.config"
    cp "$work/settings" "$home/.config/Vorzel.settings"
    local environment=(env -u WAYLAND_DISPLAY)
    if [ "$display" = unset ]; then environment+=(-u DISPLAY); else environment+=(DISPLAY="$display"); fi
    environment+=(HOME="$home" JACK_NO_START_SERVER=1)
    STATUS=0
    timeout --kill-after=5 60 "${environment[@]}" "$app" "$@" >"$work/$name.out" 2>"$work/$name.err" || STATUS=$?
    echo "--- vorzel $* (DISPLAY $display): status $STATUS"
    sed 's/^/  stdout: /' "$work/$name.out"
    sed 's/^/  stderr: /' "$work/$name.err"
    cmp -s "$work/settings" "$home/.config/Vorzel.settings" \
        || { echo "FAIL: the run changed the settings file"; failures=$((failures + 1)); }
}

# A settings file as a user's, with a window position and the keyboard hidden.
cat >"$work/settings" <<'SETTINGS'
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="keyboardVisible" val="0"/>
  <VALUE name="windowX" val="40"/>
  <VALUE name="windowY" val="30"/>
</PROPERTIES>
SETTINGS

lines() { wc -l <"$1"; }

# Without DISPLAY the framework falls back to display :0; where a server answers there, only the dead display is tried.
display_cases=("$dead_display")
if xdpyinfo -display :0 >/dev/null 2>&1; then
    echo "note: a display :0 answers on this machine, so DISPLAY is never left unset here"
else
    display_cases=(unset "$dead_display")
fi

for display in "${display_cases[@]}"; do
    run version "$display" --version
    check '[ "$STATUS" -eq 0 ]' "--version ends with status 0"
    check '[ "$(cat "$work/version.out")" = "vorzel $version" ] && [ "$(lines "$work/version.out")" -eq 1 ]' \
        "--version prints \"vorzel $version\" alone"
    check '[ ! -s "$work/version.err" ]' "--version writes nothing to stderr"

    for option in --help -h; do
        run help "$display" "$option"
        check '[ "$STATUS" -eq 0 ]' "$option ends with status 0"
        check 'head -n 1 "$work/help.out" | grep -q "^Usage: vorzel \[--help | --version\]$"' "$option starts with the usage line"
        check 'grep -q -- "--version" "$work/help.out" && grep -q "DISPLAY" "$work/help.out"' \
            "$option names --version and the display the app needs"
        check '[ ! -s "$work/help.err" ]' "$option writes nothing to stderr"
    done

    run unknown "$display" --bogus
    check '[ "$STATUS" -eq 1 ]' "an unknown option ends with status 1"
    check '[ "$(lines "$work/unknown.err")" -eq 1 ] && grep -q "^vorzel: unknown option .--bogus." "$work/unknown.err"' \
        "an unknown option is named in one line on stderr"

    run plain "$display"
    check '[ "$STATUS" -eq 2 ]' "a plain start without a display ends with status 2 (not a signal: 128 and up)"
    check '[ "$(lines "$work/plain.err")" -eq 1 ] && grep -q "^vorzel: .*display" "$work/plain.err"' \
        "a plain start without a display says so in one line on stderr"
    check '[ ! -s "$work/plain.out" ]' "a plain start without a display writes nothing to stdout"
done

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "PASS"
