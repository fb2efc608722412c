#!/usr/bin/env python3
"""Walks the list of every file we read in docs/development.md ("Every file we read"): each row's source calls the
row's reader; every source of ours that calls a checked reader is a row (or is the reader itself); and no source of
ours reads a file any other way, but for the exceptions named below with their reason. Prints each problem and
exits 1 when there is any."""
import re
import sys
from pathlib import Path

root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2])
doc = (root / "docs" / "development.md").read_text()

section = doc.split("### Every file we read", 1)
if len(section) < 2:
    print("docs/development.md has no section \"Every file we read\"")
    sys.exit(1)
rows = []
for line in section[1].split("\n### ", 1)[0].splitlines():
    cells = [c.strip() for c in line.strip().strip("|").split("|")]
    if len(cells) == 4 and cells[0] not in ("file", "---"):
        source = re.search(r"\(([\w/.]+\.cpp)\)", cells[1])
        reader = re.search(r"`(?:\w+::)?(\w+)`", cells[2])
        if source and reader:
            rows.append((cells[0], source.group(1), reader.group(1)))

readers = {"readRegularFile", "readUntrustedXmlFile", "readSettingsFile", "scanFolderTree"}
definitions = {"engine/platform/RegularFile.cpp": "readRegularFile", "engine/state/SafeXml.cpp": "readUntrustedXmlFile",
               "editor/SettingsFile.cpp": "readSettingsFile", "engine/platform/FolderTree.cpp": "scanFolderTree"}
# Reading a file any other way. The exceptions, each with its reason:
raw = re.compile(r"\b(loadFileAsData|loadFileAsString|FileInputStream|createInputStream|XmlDocument|parseXML\s*\(\s*\w*[fF]ile"
                 r"|readLines|PropertiesFile\s*(?!::Options)|ApplicationProperties|getUserSettings|std::ifstream|fopen"
                 r"|DirectoryIterator|findChildFiles)\b")
exceptions = {
    # reads back the WAV file it has just written itself, before moving it into place
    ("tools/render/StagedWavFile.cpp", "FileInputStream"),
    # parses XML text that passed the plain-XML pre-scan (the checked reader itself)
    ("engine/state/SafeXml.cpp", "XmlDocument"),
    # the folder scan itself: one folder's entries at a time, bounded
    ("engine/platform/FolderTree.cpp", "DirectoryIterator"),
}

problems = []
if not rows:
    problems.append("the list of every file we read has no rows")
listed = set()
for what, source, reader in rows:
    path = root / source
    listed.add(source)
    if not path.is_file():
        problems.append(f"{what}: {source} does not exist")
    elif reader not in readers:
        problems.append(f"{what}: {reader} is not one of the checked readers ({', '.join(sorted(readers))})")
    elif not re.search(r"\b" + reader + r"\s*\(", path.read_text()):
        problems.append(f"{what}: {source} does not call {reader}")

checked = 0
for folder in ("engine", "editor", "app", "plugin", "tools"):
    for path in sorted((root / folder).rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        name = path.relative_to(root).as_posix()
        text = re.sub(r"//.*|/\*.*?\*/", "", path.read_text(errors="replace"), flags=re.S)  # code, not comments
        checked += 1
        for match in raw.finditer(text):
            call = match.group(1).split("(")[0].strip()
            if (name, call) not in exceptions:
                line = text.count("\n", 0, match.start()) + 1
                problems.append(f"{name}:{line}: reads a file with {call}, not through a checked reader")
        if path.suffix == ".cpp" and name not in listed and name not in definitions:
            for reader in readers:
                if re.search(r"\b" + reader + r"\s*\(", text):
                    problems.append(f"{name} calls {reader} but is not in the list of every file we read")

for problem in problems:
    print(problem)
print(f"{len(rows)} rows, {checked} files checked, {len(problems)} problem(s)")
sys.exit(1 if problems else 0)
