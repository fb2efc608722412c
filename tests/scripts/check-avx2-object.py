#!/usr/bin/env python3
"""Checks what the engine's AVX2 object gives the linker: every function it defines that another object could also
define (a weak symbol: an inline function or a template instance) must be the lanes' own, in their AVX2
namespace. Any other would be AVX2 code that the linker may pick for every caller, on processors without AVX2 as
well. Arguments: the nm program and the engine's object files (the AVX2 one is found by its name). Prints each
violation and exits 1 when there is any."""
import subprocess
import sys

nm = sys.argv[1]
# CMake hands the object list as one argument, its entries joined by ";"
objects = [o for arg in sys.argv[2:] for o in arg.split(";") if "RenderVoicesInLanesAvx2" in o]
if len(objects) != 1:
    print(f"expected one AVX2 lanes object among the engine's objects, found {len(objects)}")
    sys.exit(1)

listing = subprocess.run([nm, "-C", "--defined-only", objects[0]], capture_output=True, text=True, check=True).stdout
problems = []
weak = 0
for line in listing.splitlines():
    parts = line.split(None, 2)
    if len(parts) < 3 or parts[1] not in ("W", "V", "u", "i"):
        continue
    weak += 1
    name = parts[2]
    if name.startswith("DW.ref.") or name.startswith("vorzel::lanes::avx2::") or " vorzel::lanes::avx2::" in name:
        continue
    problems.append(f"{objects[0]} defines {name} as a weak symbol: compiled for AVX2, it could stand in for another object's copy")

for problem in problems:
    print(problem)
print(f"{weak} weak symbol(s) in the AVX2 object, {len(problems)} problem(s)")
sys.exit(1 if problems else 0)
