#!/usr/bin/env python3
"""The Windows zip, as a user unpacks it: exactly the app, the factory writer and the VST3 bundle as the build made
them, with the licence and a readme beside them as Windows text files. LICENSE.txt is the project's LICENSE and
README.txt names the version and the step that writes the factory library.

Usage: zip-contents.py <zip> <version> <LICENSE> <built Vorzel.exe> <built vorzel-factory.exe> <built Vorzel.vst3>
"""
import pathlib
import sys
import zipfile

zip_path, version, license_path, app, factory, vst3 = sys.argv[1:7]
vst3 = pathlib.Path(vst3)

failures = 0


def check(ok, what):
    global failures
    print(("PASS: " if ok else "FAIL: ") + what)
    failures += 0 if ok else 1


with zipfile.ZipFile(zip_path) as archive:
    entries = {info.filename.rstrip("/"): info for info in archive.infolist()}
    files = {name: archive.read(info) for name, info in entries.items() if not info.is_dir()}

# Every file the built programs and bundle are made of, by its place in the zip.
expected = {"Vorzel.exe": pathlib.Path(app).read_bytes(), "vorzel-factory.exe": pathlib.Path(factory).read_bytes()}
for path in sorted(vst3.rglob("*")):
    if path.is_file():
        expected[f"Vorzel.vst3/{path.relative_to(vst3).as_posix()}"] = path.read_bytes()
texts = ["LICENSE.txt", "README.txt"]

missing = sorted((set(expected) | set(texts)) - set(files))
unexpected = sorted(set(files) - set(expected) - set(texts))
check(not missing, f"the zip holds the programs, the bundle's {len(expected) - 2} files and {', '.join(texts)}"
      + (f"; missing: {', '.join(missing)}" if missing else ""))
check(not unexpected, "nothing else" + (f"; unexpected: {', '.join(unexpected)}" if unexpected else ""))
changed = [name for name, data in expected.items() if name in files and files[name] != data]
check(not changed, "the programs and the bundle are the built ones" + (f"; differ: {', '.join(changed)}" if changed else ""))

for name in texts:
    data = files.get(name, b"")
    lf_only = data.replace(b"\r\n", b"").count(b"\n")
    check(bool(data) and lf_only == 0, f"{name} is a Windows text file ({len(data)} bytes, every line ends in CRLF)")

license_text = pathlib.Path(license_path).read_bytes()
check(files.get("LICENSE.txt", b"").replace(b"\r\n", b"\n") == license_text, f"LICENSE.txt is {license_path}")

readme = files.get("README.txt", b"").decode("utf-8", "replace")
for phrase in (f"Vorzel {version}", "vorzel-factory.exe --beside-program", "LICENSE.txt", "Vorzel.vst3"):
    check(phrase in readme, f"README.txt mentions '{phrase}'")

if failures:
    print(f"FAIL: {failures} check(s) failed")
    sys.exit(1)
print("PASS")
