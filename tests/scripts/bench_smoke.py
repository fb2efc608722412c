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
raise SystemExit(0 if ok else 1)
