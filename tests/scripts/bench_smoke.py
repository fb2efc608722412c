#!/usr/bin/env python3
"""vorzel-bench runs and prints one well-formed line per scenario. No figure is judged here: speed is
measured by running the benchmark, never asserted in a test."""

import math
import re
import subprocess
import sys

result = subprocess.run([sys.argv[1], "--seconds", "0.2", "--repeats", "1"], capture_output=True, text=True, timeout=600)
print(result.stdout + result.stderr)
rows = re.findall(r"^(\d+)\s+(default|heavy)\s+([0-9.]+)\s+([0-9.]+)$", result.stdout, re.MULTILINE)
scenarios = [(int(v), p) for v, p, _, _ in rows]
numbers = [float(x) for _, _, a, b in rows for x in (a, b)]
ok = (result.returncode == 0 and scenarios == [(1, "default"), (1, "heavy"), (16, "default"), (16, "heavy")]
      and all(math.isfinite(x) and x > 0 for x in numbers))
print("ok   four scenarios with positive finite figures" if ok else "FAIL the benchmark's output is not as expected")

# The contention benchmark: one row per condition, and the audio thread never waited nor allocated in any of them.
result = subprocess.run([sys.argv[1], "--contention", "--seconds", "0.3", "--table", "32x2048"],
                        capture_output=True, text=True, timeout=600)
print(result.stdout + result.stderr)
rows = re.findall(r"^(steady|load|state|display)\s+(\d+)\s+([0-9.]+)\s+([0-9.]+)\s+([0-9.]+)\s+(\d+)\s+(\d+)$",
                  result.stdout, re.MULTILINE)
contention_ok = (result.returncode == 0 and [r[0] for r in rows] == ["steady", "load", "state", "display"]
                 and all(int(r[1]) > 0 and all(math.isfinite(float(x)) and float(x) > 0 for x in r[2:5]) for r in rows)
                 and re.search(r"^message thread held per LOAD: [0-9.]+ ms .* [0-9.]+ ms", result.stdout, re.MULTILINE))
waits_ok = contention_ok and all(int(r[5]) == 0 and int(r[6]) == 0 for r in rows)
print("ok   four contention conditions" if contention_ok else "FAIL the contention output is not as expected")
print("ok   the audio thread never waited nor allocated" if waits_ok
      else "FAIL the audio thread waited or allocated in a block")
raise SystemExit(0 if ok and contention_ok and waits_ok else 1)
