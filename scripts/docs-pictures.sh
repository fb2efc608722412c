#!/usr/bin/env bash
# Renders the documentation's pictures from their text sources: docs/signal-flow.dot -> docs/signal-flow.svg.
# Needs Graphviz's `dot` (Debian package `graphviz`, not in install-deps.sh: the SVG is committed, so neither the
# build nor CI needs it). Run it after editing a .dot file and commit the .svg with it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if ! command -v dot >/dev/null; then
    echo "docs-pictures: Graphviz's dot is missing (sudo apt-get install graphviz)" >&2
    exit 1
fi

for source in "$root"/docs/*.dot; do
    picture="${source%.dot}.svg"
    dot -Tsvg "$source" -o "$picture"
    echo "docs-pictures: ${picture#"$root"/}"
done
