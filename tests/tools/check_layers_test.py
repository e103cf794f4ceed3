#!/usr/bin/env python3
"""tools/check_layers.py on a small tree: each planted include against the layers fails it."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "tools" / "check_layers.py"

# A three-module engine: render links assets, assets links core.
TREE = {
    "engine/CMakeLists.txt": "set(HS_ENGINE_MODULES core assets render)\n",
    "engine/core/CMakeLists.txt": "hs_library(engine_core)\n",
    "engine/core/Object.h": "#pragma once\n",
    "engine/assets/CMakeLists.txt": "hs_library(engine_assets DEPS engine_core)\n",
    "engine/assets/Asset.h": '#pragma once\n#include "engine/core/Object.h"\n',
    "engine/assets/detail/Json.h": "#pragma once\n",
    "engine/assets/Asset.cpp": '#include "engine/assets/detail/Json.h"\n',
    "engine/render/CMakeLists.txt": "hs_library(engine_render DEPS engine_assets)\n",
    "engine/render/Mesh.h": '#pragma once\n#include "engine/core/Object.h"\n#include <vector>\n',
    "game/level/Level.h": '#pragma once\n#include "engine/render/Mesh.h"\n',
    "app/App.cpp": '#include "game/level/Level.h"\n#include "Local.h"\n',
    "tests/engine/render/MeshTest.cpp": '#include "engine/render/Mesh.h"\n',
}

# (file the include is planted in, include, what the failure names)
PLANTED = [
    ("engine/core/Object.h", "game/level/Level.h", "engine/ may not include game/"),
    ("engine/render/Mesh.cpp", "app/App.h", "engine/ may not include app/"),
    ("game/level/Level.cpp", "app/App.h", "game/ may not include app/"),
    ("engine/core/Object.cpp", "engine/render/Mesh.h", "engine_core does not link engine_render"),
    ("engine/assets/Asset.h", "engine/render/Mesh.h", "engine_assets does not link engine_render"),
    ("engine/render/Mesh.cpp", "engine/assets/detail/Json.h", "engine/assets/detail/ is private"),
    ("game/level/Level.cpp", "engine/assets/detail/Json.h", "engine/assets/detail/ is private"),
    ("tests/engine/assets/AssetTest.cpp", "engine/assets/detail/Json.h", "is private"),
]


def run(root):
    return subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    def plant(self, root, extra):
        for name, text in {**TREE, **extra}.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)

    def test_a_tree_within_its_layers_passes(self):
        with tempfile.TemporaryDirectory() as tmp:
            self.plant(Path(tmp), {})
            result = run(tmp)
            self.assertEqual(result.returncode, 0, result.stderr)

    def test_each_planted_include_fails_naming_file_and_rule(self):
        for file, include, rule in PLANTED:
            with self.subTest(file=file, include=include), tempfile.TemporaryDirectory() as tmp:
                old = TREE.get(file, "")
                self.plant(Path(tmp), {file: old + f'#include "{include}"\n'})
                result = run(tmp)
                self.assertEqual(result.returncode, 1)
                line = old.count("\n") + 1
                self.assertIn(f'{file}:{line}: includes "{include}"', result.stderr)
                self.assertIn(rule, result.stderr)

    def test_a_cycle_in_the_module_links_is_reported(self):
        with tempfile.TemporaryDirectory() as tmp:
            cyclic = "hs_library(engine_core DEPS engine_render)\n"
            self.plant(Path(tmp), {"engine/core/CMakeLists.txt": cyclic})
            result = run(tmp)
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("cycle", result.stderr)


if __name__ == "__main__":
    unittest.main()
