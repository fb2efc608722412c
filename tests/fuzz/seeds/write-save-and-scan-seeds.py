#!/usr/bin/env python3
"""Writes the seeds of the targets that reach the app's settings file, the preset folders' scan and vorzel-render's
save targets, and the presets whose children come in another order than the synth writes them (play settings first,
kept tables first, two parameter trees). Written independently of the engine, as the formats are documented
(docs/development.md).

Usage: write-save-and-scan-seeds.py <corpus folder>   (writes into fuzz_app_settings/, fuzz_preset_folder_scan/,
fuzz_save_targets/ and fuzz_preset_file/ below it)
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import juce_state  # noqa: E402

root = sys.argv[1]


def write(target, name, data):
    folder = os.path.join(root, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data.encode() if isinstance(data, str) else data)


PARAMETERS = '<Parameters><PARAM id="gain" value="0.5"/><PARAM id="attack" value="0.2"/></Parameters>'
PLAY = '<Play sustainPedal="1" pitchBendRange="2"/>'


def state(children, root_tag="VorzelState"):
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n<{root_tag} activeSlot="1" pathA="/gone/a.wav" cycleSizeA="512" '
            f'pathB="" cycleSizeB="2048">{children}</{root_tag}>\n')


# The app's settings file, as the framework's properties file writes it.
setup = '<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioDeviceRate="48000.0"><MIDIINPUT name="Keys"/></DEVICESETUP>'
good_sound = juce_state.encode_blob(state(PARAMETERS + PLAY).split("\n", 1)[1].strip())


def settings(*values):
    rows = "".join(f'  <VALUE name="{name}">{value[1:]}</VALUE>\n' if value.startswith("!") else
                   f'  <VALUE name="{name}" val="{value}"/>\n' for name, value in values)
    return f'<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n{rows}</PROPERTIES>\n'


write("fuzz_app_settings", "whole", settings(("audioSetup", "!" + setup), ("filterState", good_sound),
                                             ("keyboardVisible", "1"), ("windowX", "40"), ("windowY", "60"),
                                             ("lastStateFile", "/home/someone/state.bin")))
write("fuzz_app_settings", "undecodable-sound", settings(("filterState", "-1.AAAA"), ("keyboardVisible", "0")))
write("fuzz_app_settings", "refused-sound",
      settings(("filterState", juce_state.encode_blob(state(PARAMETERS + '<Play sustainPedal="0" pitchBendRange="25"/>')
                                                      .split("\n", 1)[1].strip())),
               ("filterStateUnreadable", "kept earlier")))
write("fuzz_app_settings", "escaped-setup", settings(("audioSetup", setup.replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;"))))
write("fuzz_app_settings", "nested", settings(("audioSetup", "!" + "<a>" * 12 + "</a>" * 12)))
write("fuzz_app_settings", "empty", "")

# The folder scan: three bytes an entry (what, which folder, name), a fourth for links.
FOLDER, PRESET, OTHER, HIDDEN, LINK_FOLDER, LINK_FILE, DANGLING = range(7)
tree = bytes([FOLDER, 0, 1, FOLDER, 1, 2, PRESET, 0, 3, PRESET, 1, 4, PRESET, 2, 5, OTHER, 0, 6, HIDDEN, 1, 7])
write("fuzz_preset_folder_scan", "tree", tree)
write("fuzz_preset_folder_scan", "links-back", tree + bytes([LINK_FOLDER, 2, 8, 0, LINK_FOLDER, 1, 9, 1,
                                                             LINK_FOLDER, 0, 10, 2, LINK_FILE, 0, 11, 0, DANGLING, 1, 12]))
write("fuzz_preset_folder_scan", "fan", bytes([PRESET, 0, 1] + [v for n in range(2, 8) for v in (LINK_FOLDER, 0, n, 0)]))
write("fuzz_preset_folder_scan", "deep", bytes([v for level in range(12) for v in (FOLDER, level, level, PRESET, level + 1, 15)]))

# Save targets: flags (1 render, 2 save, 4 table A, 8 table B, 16 tuning), then the --out and --save-preset places
# (0 new-a, 1 new-b, 2 other.txt, 3 preset, 4 song, 5 table, 6 tuning, 7-9 links to preset, song, table,
# 10 a hard link of the song, 11 an empty folder, 12 a full folder, 13 a FIFO, 14 a dangling link, 15 here/new-a).
for name, flags, out, save in [("render", 1, 0, 0), ("save", 2, 0, 1), ("both", 3, 0, 1), ("save-back", 2, 0, 3),
                               ("over-midi", 3, 0, 4), ("over-table-link", 6, 0, 9), ("over-folder", 2, 0, 11),
                               ("over-fifo", 1, 13, 0), ("same-through-link", 3, 0, 15), ("hard-link", 3, 1, 10),
                               ("tuning", 19, 6, 2), ("dangling", 3, 14, 1)]:
    write("fuzz_save_targets", name, bytes([flags, out, save]))

# Presets whose children come in other orders, or twice.
table = '<EmbeddedWavetable slot="{0}" fileName="a.wav" cycleSize="16" numFrames="1" encoding="int16-delta2-zlib" checksum="0" data="AAAA"/>'
write("fuzz_preset_file", "play-first", state(PLAY + PARAMETERS))
write("fuzz_preset_file", "tables-first", state(table.format("A") + table.format("B") + PARAMETERS))
write("fuzz_preset_file", "two-parameter-trees", state(PARAMETERS + PARAMETERS))
write("fuzz_preset_file", "no-parameter-tree", state(PLAY))
