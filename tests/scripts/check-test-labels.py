#!/usr/bin/env python3
"""Checks the labels of every ctest test of a build folder, as `ctest --show-only=json-v1` lists them: each test carries
exactly one label, one of unit, host, system, fuzz, package and sanitizer, so that `ctest -L <label>` runs a part of the suite
and the parts together are the whole.

With --gtest <binary>, every case the GoogleTest binary lists is registered exactly once (the binary's cases are
discovered in more than one set, one per label), and --system names the cases that must be in the system set.

Usage: check-test-labels.py <ctest> <build folder> <name of this test> [--gtest <binary> [--system <case>...]]
"""
import argparse
import collections
import json
import os
import subprocess
import sys

LABELS = ("unit", "host", "system", "fuzz", "package", "sanitizer")


def ctest_tests(ctest, build):
    listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"], check=True, capture_output=True,
                             text=True).stdout
    return json.loads(listing)["tests"]


def labels_of(test):
    for prop in test.get("properties", []):
        if prop["name"] == "LABELS":
            return list(prop["value"])
    return []


def gtest_cases(binary):
    """The cases the binary lists, as Suite.Case (parameterised ones as Prefix/Suite.Case/N)."""
    listing = subprocess.run([binary, "--gtest_list_tests"], check=True, capture_output=True, text=True,
                             env=dict(os.environ, DISPLAY="")).stdout
    cases = []
    suite = None
    for line in listing.splitlines():
        if not line.strip():
            continue
        if not line.startswith(" "):
            suite = line.split("#")[0].strip()
        else:
            cases.append(suite + line.split("#")[0].strip())
    return cases


def gtest_filter_of(test, binary):
    """The case a test runs when it runs the binary on one case, else None."""
    command = test.get("command", [])
    if not command or command[0] != binary:
        return None
    filters = [arg[len("--gtest_filter="):] for arg in command[1:] if arg.startswith("--gtest_filter=")]
    return filters[0] if len(filters) == 1 else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("ctest")
    parser.add_argument("build")
    parser.add_argument("self_name")
    parser.add_argument("--gtest")
    parser.add_argument("--system", nargs="*", default=[])
    args = parser.parse_args()

    tests = ctest_tests(args.ctest, args.build)
    problems = []
    names = [t["name"] for t in tests]
    if args.self_name not in names:
        problems.append(f"the listing of {args.build} does not hold this test, {args.self_name}")

    per_label = collections.Counter()
    label_of = {}
    for test in tests:
        labels = labels_of(test)
        ours = [label for label in labels if label in LABELS]
        if len(labels) != 1 or len(ours) != 1:
            problems.append(f"{test['name']} has the labels {labels or 'none'}, not exactly one of {', '.join(LABELS)}")
        else:
            per_label[ours[0]] += 1
            label_of[test["name"]] = ours[0]

    if args.gtest:
        registered = collections.Counter()
        for test in tests:
            case = gtest_filter_of(test, args.gtest)
            if case is not None:
                registered[case] += 1
        cases = gtest_cases(args.gtest)
        if not cases:
            problems.append(f"{args.gtest} lists no case")
        for case in cases:
            if registered[case] != 1:
                problems.append(f"the case {case} is registered {registered[case]} times, not once")
        for case in sorted(set(registered) - set(cases)):
            problems.append(f"a test runs {case}, which {args.gtest} does not list")
        for case in args.system:
            if label_of.get(case) != "system":
                problems.append(f"the slow case {case} is {label_of.get(case, 'not a test')}, not system")

    print(f"{len(tests)} tests: " + ", ".join(f"{per_label[label]} {label}" for label in LABELS))
    for problem in problems:
        print("FAIL: " + problem)
    if problems:
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
