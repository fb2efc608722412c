#!/usr/bin/env bash
# Checks the LV2 bundle's metadata with the LV2 tools a user's host relies on: every .ttl parses strictly with
# serdi, lv2_validate finds no error or warning in them against the LV2 specifications, every preset has a name,
# and lv2info (lilv) finds the plug-in with our name, class, author, homepage and email, two audio outputs,
# a MIDI input and all parameters. The framework's LV2 wrapper publishes parameters as patch parameters
# (patch:writable) rather than control ports; both kinds are counted, so either form adds up to the expected total.
#
# With a version x.y.z, the bundle must declare it: doap:revision "x.y.z" and, in both manifest.ttl (where hosts
# read it when choosing between two bundles of one plug-in) and dsp.ttl, lv2:minorVersion y and lv2:microVersion z.
#
# Usage: lv2-metadata.sh <LV2 folder holding Vorzel.lv2> <plug-in URI> <expected parameter count> [version]
set -euo pipefail
lv2_folder="$(cd "$1" && pwd)"
uri="$2"
expected_parameters="$3"
version="${4:-}"
bundle="$lv2_folder/Vorzel.lv2"
lv2_core=/usr/lib/lv2 # the LV2 core and extension bundles (package lv2-dev): class names and port types

for tool in serdi lv2info lv2_validate sord_validate; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (packages serdi, lilv-utils, lv2-dev, sordi)" >&2; exit 1; }
done
[ -d "$lv2_core/core.lv2" ] || { echo "FAIL: $lv2_core/core.lv2 is missing (package lv2-dev)" >&2; exit 1; }
[ -f "$bundle/manifest.ttl" ] || { echo "FAIL: no LV2 bundle at $bundle" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
check() { # check <exit status> <description>
    if [ "$1" -eq 0 ]; then echo "PASS: $2"; else echo "FAIL: $2"; failures=$((failures + 1)); fi
}
expect() { # expect <description> <command...>: passes when the command succeeds
    local what="$1"
    shift
    if "$@"; then check 0 "$what"; else check 1 "$what"; fi
}

ttls=("$bundle"/*.ttl)
for ttl in "${ttls[@]}"; do
    status=0
    serdi -i turtle -o ntriples "$ttl" >"$work/$(basename "$ttl").nt" 2>"$work/serdi.err" || status=$?
    [ -s "$work/serdi.err" ] && status=1 && sed 's/^/  /' "$work/serdi.err"
    check $status "serdi parses $(basename "$ttl") ($(wc -l <"$work/$(basename "$ttl").nt") triples)"
done

# lv2_validate: the bundle's files together with the LV2 specifications and the vocabularies they use (each class and
# property known, used on the subjects and with the values it is defined for).
status=0
lv2_validate "${ttls[@]}" >"$work/lv2_validate.txt" 2>&1 || status=$?
sed 's/^/  /' "$work/lv2_validate.txt"
findings=$(grep -cE '^(error|warning):' "$work/lv2_validate.txt" || true)
check $((status != 0 || findings != 0)) "lv2_validate reports no error or warning (exit status $status, $findings found)"

# A host lists each preset by its label: none may be without one.
cat "$work"/*.ttl.nt | awk '
    $2 == "<http://www.w3.org/1999/02/22-rdf-syntax-ns#type>" && $3 == "<http://lv2plug.in/ns/ext/presets#Preset>" { preset[$1] = 1 }
    $2 == "<http://www.w3.org/2000/01/rdf-schema#label>" && $3 != "\"\"" { named[$1] = 1 }
    END { for (p in preset) print p, (p in named) ? "named" : "unnamed" }' >"$work/presets.txt"
unnamed=$(grep -c ' unnamed$' "$work/presets.txt" || true)
check $((unnamed != 0)) "every preset has a name ($(wc -l <"$work/presets.txt") presets, $unnamed without a name)"

status=0
LV2_PATH="$lv2_folder:$lv2_core" lv2info "$uri" >"$work/lv2info.txt" 2>&1 || status=$?
check $status "lv2info finds <$uri>"
echo "lv2info printed (ports abridged):"
sed -n '1,/Port 0:/p' "$work/lv2info.txt" | sed 's/^/  /'

field() { sed -n "s/^[[:space:]]*$1:[[:space:]]*//p" "$work/lv2info.txt" | head -n 1; }
expect "the bundle checked is $bundle/ (\"$(field Bundle)\")" [ "$(field Bundle)" = "file://$bundle/" ]
expect "name \"$(field Name)\"" [ "$(field Name)" = "Vorzel" ]
expect "class \"$(field Class)\"" [ "$(field Class)" = "Instrument Plugin" ]
expect "author \"$(field Author)\"" [ "$(field Author)" = "Vorzel" ]
expect "author email \"$(field 'Author Email')\"" [ "$(field 'Author Email')" = "mailto:dev@vorzel.example.org" ]
expect "author homepage \"$(field 'Author Homepage')\"" [ "$(field 'Author Homepage')" = "https://vorzel.example.org" ]

# Ports as lv2info lists them: one block per port, its types on the lines after "Type:".
awk 'function flush() { if (kind != "") print kind, direction, symbol; kind = direction = symbol = "" }
     /^\tPort [0-9]+:/ { flush() }
     /#(AudioPort|AtomPort|ControlPort)$/ { kind = $NF; sub(/.*#/, "", kind) }
     /#(InputPort|OutputPort)$/ { direction = $NF; sub(/.*#/, "", direction) }
     /Symbol:/ { symbol = $2 }
     END { flush() }' \
    "$work/lv2info.txt" >"$work/ports.txt"
echo "ports:"
sed 's/^/  /' "$work/ports.txt"
audio_out=$(grep -c "AudioPort OutputPort" "$work/ports.txt" || true)
audio_in=$(grep -c "AudioPort InputPort" "$work/ports.txt" || true)
expect "two audio outputs, no audio input ($audio_out out, $audio_in in)" [ "$audio_out:$audio_in" = "2:0" ]

# The MIDI input: the one atom input port, and it supports MIDI events.
midi_symbol=$(awk '$1 == "AtomPort" && $2 == "InputPort" { print $3 }' "$work/ports.txt")
midi_node=$(grep -F "<http://lv2plug.in/ns/lv2core#symbol> \"$midi_symbol\" ." "$work/dsp.ttl.nt" | cut -d' ' -f1 || true)
expect "one atom input port (\"$midi_symbol\") that takes MIDI events" \
    grep -qF "$midi_node <http://lv2plug.in/ns/ext/atom#supports> <http://lv2plug.in/ns/ext/midi#MidiEvent> ." "$work/dsp.ttl.nt"

# Parameters: patch parameters from lilv's own description of the plug-in, plus any control input port that is
# not one of the host-designated ports (free-wheeling, enabled).
LV2_PATH="$lv2_folder:$lv2_core" lv2info -p "$work/description.ttl" "$uri" >/dev/null 2>&1
serdi -i turtle -o ntriples "$work/description.ttl" >"$work/description.nt"
patch_parameters=$(grep -c "<http://lv2plug.in/ns/ext/patch#writable>" "$work/description.nt" || true)
control_parameters=$(awk '/^\tPort [0-9]+:/ { if (c && !d) n++; c = 0; d = 0 } /#ControlPort$/ { c = 1 } /#OutputPort$/ { c = 0 } /Designation:/ { d = 1 } END { if (c && !d) n++; print n + 0 }' "$work/lv2info.txt")
labelled=$(awk '$2 == "<http://www.w3.org/1999/02/22-rdf-syntax-ns#type>" && $3 == "<http://lv2plug.in/ns/lv2core#Parameter>" { p[$1] = 1 }
                $2 == "<http://www.w3.org/2000/01/rdf-schema#label>" { l[$1] = 1 }
                END { for (s in p) if (s in l) n++; print n + 0 }' "$work/dsp.ttl.nt")
echo "parameters: $patch_parameters writable patch parameters, $control_parameters control input ports"
expect "lv2info lists $expected_parameters parameters" [ $((patch_parameters + control_parameters)) -eq "$expected_parameters" ]
expect "every parameter carries a label ($labelled labelled)" [ "$labelled" -eq "$patch_parameters" ]

if [ -n "$version" ]; then
    IFS=. read -r _ minor micro <<<"$version"
    xsd_integer="^^<http://www.w3.org/2001/XMLSchema#integer>"
    for ttl in manifest.ttl dsp.ttl; do
        for property in minorVersion:"$minor" microVersion:"$micro"; do
            expect "$ttl: <$uri> lv2:${property%%:*} ${property#*:}" grep -qxF \
                "<$uri> <http://lv2plug.in/ns/lv2core#${property%%:*}> \"${property#*:}\"$xsd_integer ." "$work/$ttl.nt"
        done
    done
    release=$(awk -v s="<$uri>" '$1 == s && $2 == "<http://usefulinc.com/ns/doap#release>" { print $3 }' "$work/dsp.ttl.nt")
    expect "dsp.ttl: the release's doap:revision is \"$version\"" grep -qxF \
        "$release <http://usefulinc.com/ns/doap#revision> \"$version\" ." "$work/dsp.ttl.nt"
fi

[ "$failures" -eq 0 ] || { echo "FAIL: $failures check(s) failed"; exit 1; }
echo "PASS"
