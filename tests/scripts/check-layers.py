#!/usr/bin/env python3
"""Checks the layering of the sources: the engine includes nothing of the editor, the app or the plug-in entry;
the editor, the app and the plug-in entry include nothing of the tools or the tests (the measuring code there
replaces the allocation functions);
engine/dsp/ includes nothing of the engine outside itself; no file includes, directly or through others, a
file that includes it back; and a file that switches the compiler to another instruction set (a target pragma)
includes every shared header before the switch: after it only the lanes' own headers (engine/voice/lanes/), and
whatever those include from elsewhere must have come in before the switch, so no shared inline function or
template is compiled for that instruction set alone. Prints each violation and exits 1 when there is any."""
import re
import sys
from pathlib import Path

root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2])
folders = ["engine", "editor", "app", "plugin", "tools", "tests"]
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)

graph = {}
for folder in folders:
    for path in sorted((root / folder).rglob("*")):
        if path.suffix in (".h", ".cpp"):
            name = path.relative_to(root).as_posix()
            graph[name] = [i for i in include.findall(path.read_text(errors="replace")) if (root / i).is_file()]

problems = []
for name, includes in graph.items():
    for target in includes:
        if name.startswith("engine/") and not target.startswith("engine/"):
            problems.append(f"{name} includes {target}: the engine stands alone")
        if name.split("/")[0] in ("editor", "app", "plugin") and target.split("/")[0] in ("tools", "tests"):
            problems.append(f"{name} includes {target}: what ships includes nothing of the tools or the tests")
        if name.startswith("engine/dsp/") and not target.startswith("engine/dsp/"):
            problems.append(f"{name} includes {target}: dsp/ includes nothing else of the engine")

# Instruction-set switches: what comes in after the switch.
switch = re.compile(r'^\s*#\s*pragma\s+(GCC\s+target|clang\s+attribute\s+push\s*\(.*target)', re.MULTILINE)
def reachable(names):
    seen, todo = set(), list(names)
    while todo:
        name = todo.pop()
        if name not in seen:
            seen.add(name)
            todo.extend(graph.get(name, []))
    return seen

for name in graph:
    text = (root / name).read_text(errors="replace")
    found = switch.search(text)
    if not found:
        continue
    before = [i for i in include.findall(text[:found.start()]) if (root / i).is_file()]
    after = [i for i in include.findall(text[found.start():]) if (root / i).is_file()]
    shared = reachable(before)
    for target in after:
        if not target.startswith("engine/voice/lanes/"):
            problems.append(f"{name} includes {target} after its instruction-set switch: only the lanes' headers may come after it")
            continue
        for needed in sorted(reachable([target])):
            if not needed.startswith("engine/voice/lanes/") and needed not in shared:
                problems.append(f"{name}: {target} brings in {needed} after the instruction-set switch; include it before the switch")

# Include cycles, by depth-first search over the files' own include lines.
state = {}
def visit(name, stack):
    state[name] = "open"
    stack.append(name)
    for target in graph.get(name, []):
        if state.get(target) == "open":
            problems.append("include cycle: " + " -> ".join(stack[stack.index(target):] + [target]))
        elif target not in state:
            visit(target, stack)
    stack.pop()
    state[name] = "done"

sys.setrecursionlimit(10000)
for name in graph:
    if name not in state:
        visit(name, [])

for problem in problems:
    print(problem)
print(f"{len(graph)} files checked, {len(problems)} problem(s)")
sys.exit(1 if problems else 0)
