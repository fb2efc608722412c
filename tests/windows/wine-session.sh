#!/usr/bin/env bash
# Sourced by the Wine checks. wine_session <prefix folder> sets up Wine to use that prefix on a fresh virtual
# display (Xvfb); end_wine_session stops Wine's server for the prefix and the display.
# Wine is kept quiet and never offers to download its Mono or Gecko add-ons.
here_wine_session="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here_wine_session/../scripts/xvfb-session.sh"

wine_session() {
    local tool
    for tool in wine wineserver winepath wineboot; do
        command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
    done
    export WINEPREFIX="$1"
    export WINEARCH=win64
    export WINEDEBUG="${WINEDEBUG:--all}"
    export WINEDLLOVERRIDES="mscoree,mshtml="
    # A home of its own, so the prefix's Documents is a folder of the prefix, not a link to the user's own.
    export HOME="$1.home"
    mkdir -p "$HOME"
    start_xvfb
}

end_wine_session() {
    [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null || true
    stop_xvfb
}

# The Windows path of a Linux path, as Wine maps it.
windows_path() {
    winepath -w "$1" 2>/dev/null | tr -d '\r'
}
