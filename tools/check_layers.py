#!/usr/bin/env python3
"""Fails on an #include that runs against the layers.

The layers, bottom up: the engine modules, the game, the app; tests and benchmarks sit on top.
  - engine/ includes nothing of game/, app/, tests/ or bench/, and game/ nothing of app/;
  - an engine module includes only itself and the modules it links (engine/<m>/CMakeLists.txt,
    followed through), so a lower module never reaches a higher one;
  - a detail/ folder is included only from inside the folder that holds it.
Usage: tools/check_layers.py [ROOT]   (default: the repository this script sits in)
"""
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
MODULE_LIST = re.compile(r"set\(HS_ENGINE_MODULES\s+([^)]*)\)")
ENGINE_DEP = re.compile(r"\bengine_(\w+)")
SOURCES = {".h", ".cpp"}
# Which top folders each top folder may include from.
REACH = {
    "engine": {"engine"},
    "game": {"engine", "game"},
    "app": {"engine", "game", "app"},
    "tests": {"engine", "game", "app", "tests"},
    "bench": {"engine", "game", "app", "tests", "bench"},
}


def engine_modules(root):
    """Each engine module and the modules it may include (itself and all it links)."""
    listing = MODULE_LIST.search((root / "engine" / "CMakeLists.txt").read_text())
    if not listing:
        raise SystemExit("engine/CMakeLists.txt: no set(HS_ENGINE_MODULES ...) found")
    modules = listing.group(1).split()
    links = {}
    for module in modules:
        cmake = root / "engine" / module / "CMakeLists.txt"
        deps = set(ENGINE_DEP.findall(cmake.read_text())) if cmake.exists() else set()
        links[module] = (deps - {module}) & set(modules)
    reach = {}

    def closure(module, path):
        if module in path:
            raise SystemExit("engine modules link in a cycle: " + " -> ".join(path + [module]))
        if module not in reach:
            found = {module}
            for dep in links[module]:
                found |= closure(dep, path + [module])
            reach[module] = found
        return reach[module]

    for module in modules:
        closure(module, [])
    return reach


def violations(root):
    reach = engine_modules(root)
    found = []
    for top in REACH:
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            rel = path.relative_to(root)
            text = path.read_text(errors="replace")
            for match in INCLUDE.finditer(text):
                target = match.group(1)
                parts = target.split("/")
                if parts[0] not in REACH:
                    continue  # next to the includer, or a third-party header
                line = text.count("\n", 0, match.start()) + 1
                where = f"{rel}:{line}: includes \"{target}\""
                if parts[0] not in REACH[top]:
                    found.append(f"{where}: {top}/ may not include {parts[0]}/")
                    continue
                if "detail" in parts:
                    home = "/".join(parts[: parts.index("detail")])
                    if not rel.as_posix().startswith(home + "/"):
                        found.append(f"{where}: {home}/detail/ is private to {home}/")
                        continue
                if top == "engine" and len(rel.parts) > 2 and len(parts) > 2:
                    mine, theirs = rel.parts[1], parts[1]
                    if mine in reach and theirs not in reach[mine]:
                        found.append(f"{where}: engine_{mine} does not link engine_{theirs}")
    return found


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
    found = violations(root)
    for line in found:
        print(line, file=sys.stderr)
    if found:
        print(f"check_layers: {len(found)} include(s) against the layers", file=sys.stderr)
        return 1
    print("check_layers: the layers hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
