#!/usr/bin/env python3
"""Summarises a gcovr JSON report of game/: line and function coverage per folder, the classes
whose code never ran (a header and source pair none of whose functions was called) and the
operations never called, one line each. The reflection boilerplate every class has (its
registration and its class-info accessor) runs or not whatever the player does: the figures count
it, the two lists leave it out. Usage: coverage_report.py [--summary] coverage.json"""
import collections
import json
import os
import re
import subprocess
import sys

BOILERPLATE = re.compile(r"::(Reflect\(engine::ClassBuilder<.*>&\)|GetClassInfo\(\) const)$")


def demangle(names):
    if not names:
        return []
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True,
                         check=True).stdout
    return out.splitlines()


# Headers reach the compiler through the build's staged include folders; they are the source
# tree's files.
STAGED = re.compile(r"^.*?/hs_include/(?:public|private)/[^/]+/(.*)$")


def merged_files(report):
    """The report's entries by source path, copies of a header seen through several include
    folders folded into one: a line ran, or a function was called, when it did in any copy."""
    files = {}
    for entry in report["files"]:
        staged = STAGED.match(entry["file"])
        file = staged.group(1) if staged else entry["file"]
        if file not in files:
            files[file] = {"file": file, "lines": {}, "functions": []}
        merged = files[file]
        for line in entry["lines"]:
            kept = merged["lines"].setdefault(line["line_number"], dict(line))
            kept["count"] = max(kept["count"], line["count"])
        merged["functions"].extend(entry["functions"])
    for merged in files.values():
        merged["lines"] = [merged["lines"][n] for n in sorted(merged["lines"])]
    return list(files.values())


def main(path, summary_only):
    with open(path) as f:
        report = json.load(f)
    folders = collections.OrderedDict()
    classes = collections.defaultdict(lambda: [0, 0])  # game/x/Name -> [functions, called]
    uncalled = []  # (file, line, mangled name)
    for entry in sorted(merged_files(report), key=lambda e: e["file"]):
        file = entry["file"]
        if not file.startswith("game/"):
            continue
        folder = os.path.dirname(file)
        totals = folders.setdefault(folder, [0, 0, 0, 0])
        for line in entry["lines"]:
            if line.get("gcovr/noncode"):
                continue
            totals[0] += 1
            totals[1] += line["count"] > 0
        # Template and inline copies repeat a name: an operation counts once, as called when
        # any copy ran.
        seen = {}
        for fn in entry["functions"]:
            seen[fn["name"]] = (seen.get(fn["name"], (fn["lineno"], False))[0],
                                seen.get(fn["name"], (0, False))[1] or fn["execution_count"] > 0)
        stem = os.path.splitext(file)[0]
        for name, (lineno, called) in seen.items():
            totals[2] += 1
            totals[3] += called
            if BOILERPLATE.search(name):
                continue
            classes[stem][0] += 1
            classes[stem][1] += called
            if not called:
                uncalled.append((file, lineno, name))

    def pct(part, whole):
        return 100.0 * part / whole if whole else 100.0

    print(f"{'folder':24} {'lines':>17} {'functions':>17}")
    all_totals = [0, 0, 0, 0]
    for folder, t in folders.items():
        all_totals = [a + b for a, b in zip(all_totals, t)]
        print(f"{folder:24} {pct(t[1], t[0]):6.1f}% {t[1]:4}/{t[0]:<5} "
              f"{pct(t[3], t[2]):6.1f}% {t[3]:4}/{t[2]:<5}")
    t = all_totals
    print(f"{'game/ (all)':24} {pct(t[1], t[0]):6.1f}% {t[1]:4}/{t[0]:<5} "
          f"{pct(t[3], t[2]):6.1f}% {t[3]:4}/{t[2]:<5}")

    if summary_only:
        return
    never = sorted(stem for stem, (count, called) in classes.items() if count and not called)
    print(f"\nClasses never reached ({len(never)}):")
    for stem in never:
        print(f"  {stem}")
    never_set = set(never)
    rest = [u for u in uncalled if os.path.splitext(u[0])[0] not in never_set]
    print(f"\nOperations never called, outside those classes ({len(rest)}):")
    for (file, lineno, _), name in zip(rest, demangle([u[2] for u in rest])):
        print(f"  {file}:{lineno}: {name}")


if __name__ == "__main__":
    args = sys.argv[1:]
    summary = "--summary" in args
    files = [a for a in args if a != "--summary"]
    if len(files) != 1:
        sys.exit(__doc__)
    main(files[0], summary)
