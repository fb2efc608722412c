#!/usr/bin/env bash
# Installs what is needed, builds Vorzel (Release) and launches the standalone app.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "${VORZEL_BUILD_DIR:-$root/build}/Vorzel_artefacts/Release/Standalone/Vorzel" "$@"
