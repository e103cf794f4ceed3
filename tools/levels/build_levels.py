#!/usr/bin/env python3
"""Compiles the house plans in tools/levels/houses/ into the level scenes of assets/scenes/.

A plan is a text file: `key: value` settings, then one grid per storey. Each grid cell is one
metre; columns run along +x, rows run toward the camera (-z). The legend:

    #  wall                    w  window (wall with glass)      d  doorway with an open door
    .  floor                   P  player start                   1-9 neighbour waypoints (order)
    z  hiding spot: an invisible zone (level line) or a closet (entity line)
    S  under the stairs (ground storey, 2 x 6 cells)          *  a bat to pick up (entity line)
    a-y  counted furniture (see catalog.json)      A-Y  decorations (see catalog.json)
    (space)  outside

Storey 1 is drawn in the same coordinates as storey 0: its cells become a raised floor 2.4 m up
on a solid plinth; the 'S' block on storey 0 is a ramp whose high end meets it.

`facing: DEG` turns the player at the start; `overview: on` ends the game on a fixed shot of the
whole house. On the entity line every room of storey 0 with switchable furniture or a waypoint
gets a room volume.

    python3 tools/levels/build_levels.py          # writes assets/scenes/Level1..10.json
    python3 tools/levels/build_levels.py --check  # fails when a written scene is out of date
"""
import argparse
import json
import math
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
HOUSES = Path(__file__).resolve().parent / "houses"
CATALOG = Path(__file__).resolve().parent / "catalog.json"
FURNITURE = Path(__file__).resolve().parent / "furniture.json"
SCENES = ROOT / "assets" / "scenes"
FURNITURE_OUT = ROOT / "assets" / "prefabs" / "level" / "furniture"

CELL = 1.0
WALL_HEIGHT = 1.3
WALL_THICK = 0.2
SILL = 0.7
STOREY_HEIGHT = 2.4
STAIRS_RUN = 6
STAIRS_WIDTH = 2
CAMERA_PITCH = 50.0
CAMERA_DISTANCE = 17.6
# Metres of screen height the view's centre lies ahead of the player: the follow camera keeps
# its start offset, so the player stays in the lower half with the house ahead in view.
CAMERA_LEAD = 2.2
# Metres of lawn the framed view keeps around the house's outer walls.
CAMERA_MARGIN = 0.3
# Objects name their physics layer; masks take the bits of the same project table.
LAYER_NAMES = json.loads((ROOT / "assets" / "settings" / "Layers.json").read_text())["fields"]["_names"]
BREAKABLE = "Breakable"
SOLID = "Solid"


def layer_bit(name):
    return 1 << LAYER_NAMES.index(name)


WALLS = "#w"
# Decorations with a solid body and how many cells they reach to each side of their own.
SOLID_DECOR = {"O": 1, "T": 1, "B": 1, "V": 1, "C": 0, "K": 1, "H": 1, "G": 0, "L": 0}
FLOORISH = ".PdzS123456789"


class PlanError(Exception):
    pass


def camera_position(start):
    """The camera's start point, CAMERA_DISTANCE from the player: turned up from its line of
    sight until the player shows CAMERA_LEAD metres below the middle of the view."""
    elevation = math.radians(CAMERA_PITCH) + math.asin(CAMERA_LEAD / CAMERA_DISTANCE)
    return [r(start[0]), r(start[1] + CAMERA_DISTANCE * math.sin(elevation)),
            r(start[2] - CAMERA_DISTANCE * math.cos(elevation))]


def r(v):
    return round(float(v), 4)


def mat(name):
    return {"asset": "prefabs/level/materials/%s.json" % name}


def renderer_override(target, material):
    o = {"component": "MeshRenderer", "fields": {"materials": [mat(material)]}}
    if target:
        o["target"] = target
    return o


class Plan:
    def __init__(self, path):
        self.path = path
        self.settings = {}
        self.storeys = {}
        current = None
        for number, raw in enumerate(path.read_text().splitlines(), 1):
            line = raw.rstrip("\n")
            if current is not None and (line.startswith("  ") or line.strip() == ""):
                if line.strip() == "" and not line.startswith("  "):
                    current = None
                    continue
                self.storeys[current].append(line[2:])
                continue
            current = None
            stripped = line.split("//")[0].strip()
            if not stripped:
                continue
            if ":" not in stripped:
                raise PlanError("%s:%d: expected 'key: value' or a storey grid" % (path.name, number))
            key, value = (s.strip() for s in stripped.split(":", 1))
            if key.startswith("storey"):
                index = int(key.split()[1])
                if index in self.storeys:
                    raise PlanError("%s:%d: storey %d given twice" % (path.name, number, index))
                self.storeys[index] = []
                current = index
            else:
                self.settings[key] = value
        for index, rows in self.storeys.items():
            while rows and rows[-1].strip() == "":
                rows.pop()
            width = max(len(row) for row in rows)
            self.storeys[index] = [row.ljust(width) for row in rows]
        if 0 not in self.storeys:
            raise PlanError("%s: no storey 0" % path.name)

    def get(self, key, default=None):
        if key in self.settings:
            return self.settings[key]
        if default is None:
            raise PlanError("%s: missing setting '%s'" % (self.path.name, key))
        return default

    def options(self, key):
        out = {}
        for part in self.get(key, "").split():
            k, v = part.split("=")
            out[k] = v
        return out


def cell_at(grid, col, row):
    if 0 <= row < len(grid) and 0 <= col < len(grid[row]):
        return grid[row][col]
    return " "


def world(col, row, y=0.0):
    return [r(col * CELL), r(y), r(-row * CELL)]


def rectangles(cells):
    """Greedy cover of a set of (col, row) cells by rectangles (col0, row0, col1, row1)."""
    left = set(cells)
    out = []
    for (col, row) in sorted(cells, key=lambda c: (c[1], c[0])):
        if (col, row) not in left:
            continue
        c1 = col
        while (c1 + 1, row) in left:
            c1 += 1
        r1 = row
        while all((c, r1 + 1) in left for c in range(col, c1 + 1)):
            r1 += 1
        for rr in range(row, r1 + 1):
            for cc in range(col, c1 + 1):
                left.discard((cc, rr))
        out.append((col, row, c1, r1))
    return out


def wall_runs(grid, chars):
    """Horizontal and vertical runs of wall cells; isolated cells become one-cell runs."""
    cells = {(c, r) for r, row in enumerate(grid) for c, ch in enumerate(row) if ch in chars}
    runs = []
    covered = set()
    for (c, rr) in sorted(cells, key=lambda x: (x[1], x[0])):
        if (c - 1, rr) in cells:
            continue
        c1 = c
        while (c1 + 1, rr) in cells:
            c1 += 1
        if c1 > c:
            runs.append(("h", c, rr, c1, rr))
            covered.update((x, rr) for x in range(c, c1 + 1))
    for (c, rr) in sorted(cells):
        if (c, rr - 1) in cells:
            continue
        r1 = rr
        while (c, r1 + 1) in cells:
            r1 += 1
        if r1 > rr:
            runs.append(("v", c, rr, c, r1))
            covered.update((c, y) for y in range(rr, r1 + 1))
    for cell in sorted(cells - covered):
        runs.append(("h", cell[0], cell[1], cell[0], cell[1]))
    return runs


class SceneWriter:
    def __init__(self, plan, index, catalog, total, backs):
        self.plan = plan
        self.backs = backs
        self.index = index
        self.catalog = catalog
        self.total = total
        self.objects = []
        self.ids = set()
        self.counted = 0
        self.kinds = set()
        # Switchable furniture of storey 0: (column, row, scene id, catalog entry).
        self.room_items = []
        # Scene ids of the invisible zones, for the tip that tells what they are.
        self.hide_places = []

    def uid(self, base):
        n = 1
        candidate = base
        while candidate in self.ids:
            n += 1
            candidate = "%s%d" % (base, n)
        self.ids.add(candidate)
        return candidate

    def fail(self, text):
        raise PlanError("%s: %s" % (self.plan.path.name, text))

    # ---- house ------------------------------------------------------------------------------

    def build_house(self, hiding):
        self.hiding = hiding
        g0 = self.plan.storeys[0]
        g1 = self.plan.storeys.get(1)
        house = {"id": "house", "name": "House", "children": []}
        kids = house["children"]
        rows = len(g0)
        cols = len(g0[0])
        wall_mat = self.plan.get("walls", "WallCream")

        # The yard: one solid ground slab under the whole plot, reaching far behind the house,
        # where the camera looks when the player stands at the back wall.
        margin, behind = 8, 20
        kids.append({"prefab": "prefabs/level/Floor.json", "id": self.uid("ground"), "name": "Ground",
                     "transform": {"position": [r((cols - 1) / 2), -0.25, r((behind - margin - (rows - 1)) / 2)],
                                   "scale": [cols + 2 * margin, 0.5, rows + margin + behind]}})
        # Beyond the yard a lawn that is only seen: a camera framing the whole house on a tall
        # or wide screen looks past the slab's edges. No collider, so walking and the baked
        # meshes keep to the yard, and no shadow, so the shadow map stays fitted to the house.
        kids.append({"id": self.uid("lawn"), "name": "Lawn",
                     "transform": {"position": [r((cols - 1) / 2), -0.07, r((rows - 1) / 2)],
                                   "scale": [cols + 200, 0.1, rows + 200]},
                     "components": [
                         {"type": "MeshFilter", "fields": {"mesh": {"asset": "prefabs/level/meshes/Box.json"}}},
                         {"type": "MeshRenderer", "fields": {
                             "materials": [{"asset": "prefabs/level/materials/Yard.json"}],
                             "castShadows": False}}]})

        rooms = self.rooms(g0, g1)
        palette = self.plan.get("floors", "FloorOak").split()
        for n, cells in enumerate(rooms):
            material = palette[n % len(palette)]
            for (c0, r0, c1, r1) in rectangles(cells):
                kids.append({"prefab": "prefabs/level/RoomFloor.json", "id": self.uid("room"),
                             "name": "Room %d" % (n + 1),
                             "transform": {"position": [r((c0 + c1) / 2), 0.006, r(-(r0 + r1) / 2)],
                                           "scale": [c1 - c0 + 1, 0.012, r1 - r0 + 1]},
                             "overrides": [renderer_override(None, material)]})

        self.add_walls(kids, g0, 0.0, wall_mat)
        self.add_doors(kids, g0, 0.0)
        if g1 is not None:
            self.add_upper(kids, g0, g1, wall_mat, palette)
        self.add_zones(kids, g0, 0.0)
        if g1 is not None:
            self.add_zones(kids, g1, STOREY_HEIGHT)
        self.objects.append(house)

    def rooms(self, g0, g1):
        """Floor cells of storey 0 split by walls and doorways, in reading order."""
        open_cells = {(c, rr) for rr, row in enumerate(g0) for c, ch in enumerate(row)
                      if ch not in WALLS and ch != " " and ch != "d"}
        seen = set()
        rooms = []
        for start in sorted(open_cells, key=lambda x: (x[1], x[0])):
            if start in seen:
                continue
            stack = [start]
            room = set()
            seen.add(start)
            while stack:
                c, rr = stack.pop()
                room.add((c, rr))
                for nb in ((c + 1, rr), (c - 1, rr), (c, rr + 1), (c, rr - 1)):
                    if nb in open_cells and nb not in seen:
                        seen.add(nb)
                        stack.append(nb)
            rooms.append(room)
        doors = {(c, rr) for rr, row in enumerate(g0) for c, ch in enumerate(row) if ch == "d"}
        if rooms and doors:
            rooms[0] |= doors  # doorways get the first room's floor
        return rooms

    def add_walls(self, kids, grid, base, material):
        half = WALL_THICK / 2
        for (kind, c0, r0, c1, r1) in wall_runs(grid, WALLS):
            fixed, i0, i1 = (r0, c0, c1) if kind == "h" else (c0, r0, r1)
            # Split runs at the windows so that each part keeps its own look; inner ends meet
            # at the cell edges, the run's own ends cover the crossing walls.
            for (j0, j1, ch) in self.split_run(grid, kind, fixed, i0, i1):
                a0 = j0 - 0.5 if j0 > i0 else j0 - half
                a1 = j1 + 0.5 if j1 < i1 else j1 + half
                segment = self.segment(kind, fixed, a0, a1)
                if ch == "w":
                    self.add_window(kids, segment, base, material)
                else:
                    self.add_wall(kids, segment, base, WALL_HEIGHT, material)

    def split_run(self, grid, kind, fixed, i0, i1):
        def char(i):
            return grid[fixed][i] if kind == "h" else grid[i][fixed]
        groups = []
        start = i0
        for i in range(i0 + 1, i1 + 2):
            if i > i1 or char(i) != char(start):
                groups.append((start, i - 1, char(start)))
                start = i
        return groups

    def segment(self, kind, fixed, a0, a1):
        """Centre x, z and size x, z of a wall piece spanning a0..a1 along its run."""
        if kind == "h":
            return r((a0 + a1) / 2), r(-fixed * CELL), r((a1 - a0) * CELL), WALL_THICK
        return r(fixed * CELL), r(-(a0 + a1) / 2 * CELL), WALL_THICK, r((a1 - a0) * CELL)

    def add_wall(self, kids, segment, base, height, material, cap=True):
        x, z, sx, sz = segment
        kids.append({"prefab": "prefabs/level/Wall.json", "id": self.uid("wall"),
                     "transform": {"position": [x, r(base + height / 2), z],
                                   "scale": [r(sx), r(height), r(sz)]},
                     "overrides": [renderer_override(None, material)]})
        if cap:
            kids.append({"prefab": "prefabs/level/WallCap.json", "id": self.uid("cap"),
                         "transform": {"position": [x, r(base + height + 0.03), z],
                                       "scale": [r(sx + 0.06), 0.06, r(sz + 0.06)]}})

    def add_window(self, kids, segment, base, material):
        self.add_wall(kids, segment, base, SILL, material, cap=False)
        x, z, sx, sz = segment
        glass_h = WALL_HEIGHT - SILL
        kids.append({"prefab": "prefabs/level/Glass.json", "id": self.uid("glass"),
                     "transform": {"position": [x, r(base + SILL + glass_h / 2), z],
                                   "scale": [r(sx), r(glass_h), r(sz)]}})
        kids.append({"prefab": "prefabs/level/WallCap.json", "id": self.uid("cap"),
                     "transform": {"position": [x, r(base + WALL_HEIGHT + 0.03), z],
                                   "scale": [r(sx + 0.06), 0.06, r(sz + 0.06)]}})

    def add_doors(self, kids, grid, base):
        for rr, row in enumerate(grid):
            for c, ch in enumerate(row):
                if ch != "d":
                    continue
                west, east = cell_at(grid, c - 1, rr), cell_at(grid, c + 1, rr)
                north, south = cell_at(grid, c, rr - 1), cell_at(grid, c, rr + 1)
                # The leaf swings on a post. Where the wall beside the post is free on the leaf's
                # side it lies open flat against it: standing out across the walk along the
                # wall, it held fast whoever slid along there.
                flat = 0.5 * CELL + WALL_THICK / 2 - 0.02
                if west in WALLS and east in WALLS or west in WALLS and east == "d":
                    # A gap in an east-west wall: the leaf hinges on the west post, opened north.
                    yaw, pos = 0, [r(c * CELL - 0.45), base, r(-rr * CELL - 0.05)]
                    if cell_at(grid, c - 1, rr - 1) == ".":
                        yaw, pos = 270, [r(c * CELL - 0.5 * CELL), base, r(-rr * CELL + flat - 0.5 * CELL)]
                elif east in WALLS and west == "d":
                    yaw, pos = 180, [r(c * CELL + 0.45), base, r(-rr * CELL + 0.05)]
                    if cell_at(grid, c + 1, rr + 1) == ".":
                        yaw, pos = 90, [r(c * CELL + 0.5 * CELL), base, r(-rr * CELL - flat + 0.5 * CELL)]
                elif north in WALLS or south in WALLS:
                    yaw, pos = 90, [r(c * CELL + 0.05), base, r(-rr * CELL + 0.45)]
                    if north in WALLS and cell_at(grid, c + 1, rr - 1) == ".":
                        yaw, pos = 0, [r(c * CELL + flat - 0.5 * CELL), base, r(-rr * CELL + 0.5 * CELL)]
                else:
                    self.fail("doorway at column %d row %d is not in a wall" % (c, rr))
                kids.append({"prefab": "prefabs/level/Door.json", "id": self.uid("door"),
                             "transform": {"position": pos, "rotation": [0, yaw, 0]}})

    def add_upper(self, kids, g0, g1, wall_mat, palette):
        footprint = {(c, rr) for rr, row in enumerate(g1) for c, ch in enumerate(row) if ch != " "}
        for (c, rr) in footprint:
            if cell_at(g0, c, rr) not in " #w":
                self.fail("storey 1 cell at column %d row %d stands over a storey 0 floor" % (c, rr))
        for (c0, r0, c1, r1) in rectangles(footprint):
            w, d = c1 - c0 + 1, r1 - r0 + 1
            centre = [r((c0 + c1) / 2), None, r(-(r0 + r1) / 2)]
            kids.append({"prefab": "prefabs/level/Plinth.json", "id": self.uid("plinth"),
                         "transform": {"position": [centre[0], r((STOREY_HEIGHT - 0.2) / 2), centre[2]],
                                       "scale": [w, r(STOREY_HEIGHT - 0.2), d]}})
            # The walking surface lies 3 cm under the boards: a player coming off the stairs
            # lands on it instead of sinking into it, where the mover would pin him down.
            kids.append({"prefab": "prefabs/level/Floor.json", "id": self.uid("upper"),
                         "name": "Upper Floor",
                         "transform": {"position": [centre[0], r(STOREY_HEIGHT - 0.1), centre[2]],
                                       "scale": [w, 0.2, d]},
                         "overrides": [renderer_override(None, palette[-1]),
                                       {"component": "BoxCollider", "fields": {"center": [0, -0.15, 0]}}]})
        self.add_walls(kids, g1, STOREY_HEIGHT, wall_mat)
        self.add_doors(kids, g1, STOREY_HEIGHT)
        self.add_stairs(kids, g0, g1)

    def add_stairs(self, kids, g0, g1):
        upper = {(c, rr) for rr, row in enumerate(g1) for c, ch in enumerate(row)
                 if ch not in " " + WALLS}
        cells = {(c, rr) for rr, row in enumerate(g0) for c, ch in enumerate(row) if ch == "S"}
        if not cells:
            self.fail("storey 1 without stairs ('S' cells on storey 0)")
        c0 = min(c for c, _ in cells)
        c1 = max(c for c, _ in cells)
        r0 = min(rr for _, rr in cells)
        r1 = max(rr for _, rr in cells)
        w, d = c1 - c0 + 1, r1 - r0 + 1
        if len(cells) != w * d or sorted((w, d)) != [STAIRS_WIDTH, STAIRS_RUN]:
            self.fail("the stairs must be one %d x %d block of 'S' cells" % (STAIRS_WIDTH, STAIRS_RUN))
        # The ramp climbs toward the storey 1 cells that touch its short side.
        if w == STAIRS_WIDTH:
            if all((c, r0 - 1) in upper for c in range(c0, c1 + 1)):
                yaw, bottom = 0, ((c0 + c1) / 2, r1 + 0.5)
            elif all((c, r1 + 1) in upper for c in range(c0, c1 + 1)):
                yaw, bottom = 180, ((c0 + c1) / 2, r0 - 0.5)
            else:
                self.fail("the stairs' high end does not meet storey 1")
        else:
            if all((c1 + 1, rr) in upper for rr in range(r0, r1 + 1)):
                yaw, bottom = 90, (c0 - 0.5, (r0 + r1) / 2)
            elif all((c0 - 1, rr) in upper for rr in range(r0, r1 + 1)):
                yaw, bottom = 270, (c1 + 0.5, (r0 + r1) / 2)
            else:
                self.fail("the stairs' high end does not meet storey 1")
        # The way onto the ramp stays clear: the row beyond its low end.
        a = math.radians(yaw)
        for along in (1,):
            for across in range(-(STAIRS_WIDTH // 2), STAIRS_WIDTH // 2):
                fx = bottom[0] - math.sin(a) * (along - 0.5) + math.cos(a) * (across + 0.5)
                fz = bottom[1] + math.cos(a) * (along - 0.5) + math.sin(a) * (across + 0.5)
                ch = cell_at(g0, int(round(fx)), int(round(fz)))
                if ch in WALLS or (ch.isalpha() and ch not in "dzPS"):
                    self.fail("the foot of the stairs at column %d row %d is blocked by '%s'"
                              % (int(round(fx)), int(round(fz)), ch))
        # A wall along a long side stands in the middle of its cell, half a cell off the ramp:
        # the stairs move up to its face, leaving no gap at their side to wedge in.
        gap = CELL / 2 - WALL_THICK / 2
        if w == STAIRS_WIDTH:
            side = [(c0 - 1, rr) for rr in range(r0, r1 + 1)], [(c1 + 1, rr) for rr in range(r0, r1 + 1)]
            shift = (-gap, 0), (gap, 0)
        else:
            side = [(c, r0 - 1) for c in range(c0, c1 + 1)], [(c, r1 + 1) for c in range(c0, c1 + 1)]
            shift = (0, -gap), (0, gap)
        for cells_beside, (dx, dz) in zip(side, shift):
            if all(cell_at(g0, c, rr) in WALLS for c, rr in cells_beside):
                bottom = (bottom[0] + dx, bottom[1] + dz)
                break
        kids.append({"prefab": "prefabs/level/Stairs.json", "id": self.uid("stairs"),
                     "transform": {"position": [r(bottom[0]), 0, r(-bottom[1])],
                                   "rotation": [0, yaw, 0]}})

    def add_zones(self, kids, grid, base):
        cells = {(c, rr) for rr, row in enumerate(grid) for c, ch in enumerate(row) if ch == "z"}
        for (c0, r0, c1, r1) in rectangles(cells):
            if self.hiding == "Hideable":
                # The entity line hides in furniture: a closet at the back of the spot.
                yaw, _ = self.facing(grid, (c0 + c1) // 2, (r0 + r1) // 2)
                hideout = self.uid("hideout")
                self.hide_places.append(hideout)
                kids.append({"prefab": "prefabs/level/Hideout.json", "id": hideout,
                             "transform": {"position": [r((c0 + c1) / 2), r(base), r(-(r0 + r1) / 2)],
                                           "rotation": [0, yaw, 0]}})
                continue
            zone = self.uid("zone")
            self.hide_places.append(zone)
            kids.append({"prefab": "prefabs/level/InvisibleZone.json", "id": zone,
                         "transform": {"position": [r((c0 + c1) / 2), r(base + 1), r(-(r0 + r1) / 2)],
                                       "scale": [r(c1 - c0 + 1 - 0.1), 2, r(r1 - r0 + 1 - 0.1)]}})

    # ---- furniture --------------------------------------------------------------------------

    def facing(self, grid, c, rr):
        """Yaw that turns a piece's back (-z) to the nearest wall within two cells, and that
        wall's distance in cells (0 when there is none)."""
        for dist in (1, 2):
            for dc, dr, yaw in ((0, -dist, 180), (0, dist, 0), (-dist, 0, 90), (dist, 0, 270)):
                if cell_at(grid, c + dc, rr + dr) in WALLS:
                    return yaw, dist
        return 180, 0

    def build_furniture(self):
        furniture = {"id": "furniture", "name": "Furniture", "children": []}
        decor = {"id": "decor", "name": "Decor", "children": []}
        for storey, grid in sorted(self.plan.storeys.items()):
            base = 0.0 if storey == 0 else STOREY_HEIGHT
            for rr, row in enumerate(grid):
                for c, ch in enumerate(row):
                    if not ch.isalpha() or ch in "PSdwz":
                        continue
                    entry = self.catalog.get(ch)
                    if entry is None:
                        self.fail("no catalog entry for '%s' (column %d row %d)" % (ch, c, rr))
                    wall_yaw, wall_dist = self.facing(grid, c, rr)
                    yaw = (wall_yaw + entry.get("yaw", 0)) % 360
                    position = world(c, rr, base)
                    back = self.backs.get(entry["prefab"], entry.get("back"))
                    if back is not None and wall_dist == 1:
                        # Pushed back until it stands against the wall's face.
                        shift = CELL - WALL_THICK / 2 - 0.02 - back
                        a = math.radians(yaw)
                        position = [r(position[0] - math.sin(a) * shift), position[1],
                                    r(position[2] - math.cos(a) * shift)]
                    obj = {"prefab": entry["prefab"], "id": self.uid(entry["id"]),
                           "transform": {"position": position, "rotation": [0, yaw, 0]}}
                    if "solid" in entry:
                        # A decoration drawn without a body of its own, or with one only for its
                        # doors, gets one box over what it draws: walkers stop at it.
                        centre, size = entry["solid"]
                        obj["components"] = [{"type": "BoxCollider", "fields": {"center": centre, "size": size}}]
                    if entry.get("struck") and self.plan.get("line", "level") == "level":
                        # An uncounted piece the bat player's breaker swings at: its doors and
                        # drawers stand on the breakables' layer, and their flying pieces are
                        # what the camera's volume shrinks away.
                        obj["overrides"] = [{"target": t, "layer": BREAKABLE} for t in entry["struck"]]
                        self.debris_sweep(obj, yaw)
                    if storey == 0 and ("room" in entry or "roomMultiply" in entry):
                        self.room_items.append((c, rr, obj["id"], entry))
                    if entry["counted"]:
                        self.counted += entry.get("pieces", 1)
                        self.kinds.add(entry["kind"])
                        furniture["children"].append(obj)
                    else:
                        decor["children"].append(obj)
        low, high = (int(v) for v in self.plan.get("counted").split("-"))
        if not low <= self.counted <= high:
            self.fail("%d counted pieces, expected %d to %d" % (self.counted, low, high))
        self.objects.append(furniture)
        self.objects.append(decor)

    def debris_sweep(self, obj, yaw):
        """The floor before a struck piece that stands against a wall along x: its fallen doors
        and drawers slide off along the wall, out of the way of the ones still to fall and of
        the player walking up to it."""
        if yaw % 180 != 0:
            return
        obj.setdefault("children", []).append({
            "id": self.uid("sweep"), "name": "Debris sweep", "transform": {"position": [0, 0, 0.9]},
            "components": [{"type": "BoxCollider", "fields": {
                "isTrigger": True, "center": [0, 0.4, 0], "size": [1.6, 0.8, 1.2]}}, {"type": "Outer"}]})

    def find(self, chars, storeys=(0, 1)):
        out = []
        for storey in storeys:
            grid = self.plan.storeys.get(storey)
            if grid is None:
                continue
            base = 0.0 if storey == 0 else STOREY_HEIGHT
            for rr, row in enumerate(grid):
                for c, ch in enumerate(row):
                    if ch in chars:
                        out.append((ch, c, rr, base))
        return out

    # ---- characters -------------------------------------------------------------------------

    def player_start(self):
        starts = self.find("P")
        if len(starts) != 1:
            self.fail("expected one 'P', found %d" % len(starts))
        _, c, rr, base = starts[0]
        return world(c, rr, base)

    def waypoints(self):
        points = sorted(self.find("123456789"), key=lambda p: p[0])
        if len(points) < 2:
            self.fail("the neighbour needs at least two waypoints")
        if [p[0] for p in points] != [str(i + 1) for i in range(len(points))]:
            self.fail("waypoints must be numbered 1..n once each")
        return [world(c, rr, base) for (_, c, rr, base) in points]

    def check_patrol(self, stops):
        """Every leg the neighbour walks is a straight line: it must keep clear of walls,
        stairs and furniture by his width."""
        points = sorted(self.find("123456789"), key=lambda p: p[0])
        blocked = {}
        for storey, grid in self.plan.storeys.items():
            cells = set()
            for rr, row in enumerate(grid):
                for c, ch in enumerate(row):
                    if ch in WALLS or ch == "S" or (ch.isalpha() and ch.islower() and ch not in "dwz"):
                        cells.add((c, rr))
                    elif ch in SOLID_DECOR:
                        # Solid decorations stand along their wall, a cell to either side.
                        yaw, _ = self.facing(grid, c, rr)
                        along = (1, 0) if yaw in (0, 180) else (0, 1)
                        for k in range(-SOLID_DECOR[ch], SOLID_DECOR[ch] + 1):
                            cells.add((c + along[0] * k, rr + along[1] * k))
            blocked[storey] = cells
        storey_of = {}
        for ch, c, rr, base in points:
            storey_of[ch] = 0 if base == 0.0 else 1
        legs = [(points[i], points[(i + 1) % len(points)]) for i in range(len(points))]
        legs += [(points[i], points[0]) for i in stops if 0 <= i < len(points)]
        for a, b in legs:
            if storey_of[a[0]] != storey_of[b[0]]:
                continue  # up or down the stairs: the ramp is the way
            cells = blocked[storey_of[a[0]]]
            ax, az, bx, bz = a[1], a[2], b[1], b[2]
            length = math.hypot(bx - ax, bz - az)
            if length == 0:
                continue
            nx, nz = -(bz - az) / length, (bx - ax) / length
            steps = int(length / 0.2) + 1
            for i in range(steps + 1):
                t = i / steps
                for off in (-0.35, 0.0, 0.35):
                    x = ax + (bx - ax) * t + nx * off
                    z = az + (bz - az) * t + nz * off
                    if (int(round(x)), int(round(z))) in cells:
                        self.fail("the neighbour's leg %s-%s runs into column %d row %d"
                                  % (a[0], b[0], int(round(x)), int(round(z))))

    def build_level_line(self):
        start = self.player_start()
        points = self.waypoints()
        n = self.plan.options("neighbour")
        stops = [int(s) - 1 for s in n.get("stops", "").split(",") if s]
        self.check_patrol(stops)
        eye = self.plan.options("eye")
        eye_width = float(eye.get("width", "3"))
        eye_length = float(eye.get("length", "5"))
        cam_pos = camera_position(start)

        self.objects.append({
            "prefab": "prefabs/level/CameraRig.json", "id": "camera",
            "transform": {"position": cam_pos, "rotation": [CAMERA_PITCH, 0, 0]},
            "components": [self.occluder_fade(["player", "shooter", "neighbour"])],
            "overrides": [{"component": "PlayerCamera", "fields": self.camera_fields()}]})
        self.objects.append({"id": "sun", "name": "Directional Light",
                             "transform": {"rotation": [55, -35, 0]},
                             "components": [{"type": "Light", "fields": {"intensity": 0.85,
                                                                         "shadowStrength": 0.55}}]})
        level_name = "Level %d" % self.index
        # The bat player is an entity of his own: his bat's hits name him, so debris flies away
        # from him, and loose debris he walks into is shoved aside.
        self.objects.append({
            "prefab": "prefabs/player/BatPlayer.json", "id": "player",
            "transform": {"position": start, "rotation": [0, int(self.plan.get("facing", "0")), 0]},
            "components": [{"type": "InvisibleLogic"}, {"type": "EntityStats", "fields": {"_maxHealth": 1}},
                           {"type": "CharacterMover", "fields": {"_pushStrength": 2}}, {"type": "IgnoreOutline"}],
            "overrides": [{"component": "PlayerMoverInput", "fields": {"LevelName": level_name}},
                          {"target": "bat", "component": "Damagable", "fields": {
                              "_entity": {"ref": "player", "component": "CharacterMover"}}}]})
        self.objects.append({
            "prefab": "prefabs/player/RiflePlayer.json", "id": "shooter", "active": False,
            "transform": {"position": start},
            "components": [{"type": "InvisibleLogic"}, {"type": "IgnoreOutline"}],
            "overrides": [{"component": "PlayerMoverInput", "fields": {"LevelName": level_name}}]})

        wp = {"id": "waypoints", "name": "Waypoints", "children": []}
        for i, p in enumerate(points):
            wp["children"].append({"id": "wp%d" % (i + 1), "name": "Waypoint %d" % (i + 1),
                                   "transform": {"position": p}})
        self.objects.append(wp)
        first = points[0]
        self.objects.append({
            "prefab": self.catalog["neighbour"], "id": "neighbour",
            "transform": {"position": first},
            "components": [{"type": "IgnoreOutline"}],
            "overrides": [
                {"component": "EnemyMoverLogic", "fields": {
                    "_path": [{"ref": "wp%d" % (i + 1)} for i in range(len(points))],
                    "_indexesOfStops": stops,
                    "_timeOfStop": float(n.get("wait", "2")),
                    "_minDistance": float(n.get("reach", "0.5")),
                    "_aim": {"ref": "player"}}},
                {"component": "EnemyMover", "fields": {"_speed": float(n.get("speed", "2.5"))}},
                {"target": self.catalog["neighbourEye"], "component": "BoxCollider", "fields": {
                    "center": [0, 0, r(eye_length / 2)], "size": [eye_width, 2, eye_length]}},
                self.sight_beam(eye_width, eye_length),
                {"target": self.catalog["neighbourEye"], "component": "EnemyEye", "fields": {
                    "_trigger": {"ref": "player"},
                    "OnNoticed": self.noticed_calls()}}]})

    def sight_beam(self, width, length):
        """The beam on the floor covers exactly what the eye's box sees, walls or not: its mesh
        is 1 m square (local x turned backward by the marker's flat rotation, y across), brightest at the neighbour and fading
        toward its far edge and its sides."""
        return {"target": "redZone", "transform": {
            "position": [0, 0.03, r(length / 2)], "scale": [r(length), r(width), 1]}}

    def noticed_calls(self):
        """A notice loses the level at once; the "!" over his head says who saw the player."""
        return [{"target": {"ref": "neighbour/marks", "component": "Animation"}, "method": "Play"},
                {"target": {"ref": "environment", "component": "Level"}, "method": "Noise"}]

    def hide_tip(self):
        """The first time the player comes near a hiding spot, in whichever house, a line says
        what it is for."""
        if not self.hide_places:
            return []
        fields = {"_player": {"ref": "player"}, "_places": [{"ref": z} for z in self.hide_places]}
        overrides = [{"component": "OnceHint", "fields": fields}]
        if self.hiding == "Hideable":
            # Wardrobes hide through the HIDE button, a tip of its own.
            fields["_key"] = "HideoutTipShown"
            overrides.append({"target": "tipText", "component": "Text", "fields": {
                "_text": "Stand at a wardrobe and press HIDE: he can't see you inside"}})
        return [{"prefab": "prefabs/level/HideTip.json", "id": "hideTip", "overrides": overrides}]

    # ---- level spine ------------------------------------------------------------------------

    def sounds(self):
        order = ["Steps", "StepsOnStairs", "FallLose", "BaseballBat", "Select_AK_Minigun",
                 "Shoot_AK_Minigun", "Neighbor_Steps", "NeighborStepsStairs", "NeighborBaseballBat",
                 "NeighborKick", "TriggerSound", "Wood", "Glass", "Metal", "Ceramic", "Fortepiano",
                 "Cushion", "Bead", "Dishes", "Electronic", "Stone", "Listwa", "Confetti", "Win",
                 "Lose"]
        return {name: {"asset": "sounds/%s.sound.json" % name} for name in order}

    def build_spine(self, entity):
        last = self.index == self.total
        level_fields = {
            "_onGameStart": {"asset": "events/OnGameStart.json"},
            "_onGameEnded": {"asset": "events/OnGameEnded.json"},
            "_onGameLoose": {"asset": "events/OnGameLoose.json"},
            "_onLevelLoop": {"asset": "events/OnLevelLoop.json"},
            "_finalUI": {"ref": "hud", "component": "FinalUI"},
            "_mainUi": {"ref": "hud", "component": "UI"},
            "_recorder": {"ref": "recorder"},
            "_levelSoundList": {"ref": "environment", "component": "SoundList"},
            "_levelAudio": {"ref": "environment", "component": "AudioSource"},
            "LastLevel": last,
            "_camera": {"ref": "camera", "component": "PlayerCamera"},
        }
        if not entity:
            level_fields.update({
                "_enemyEye": {"ref": "neighbour/" + self.catalog["neighbourEye"], "component": "EnemyEye"},
                "_player": {"ref": "player", "component": "PlayerMoverInput"},
                "_shootPlayer": {"ref": "shooter", "component": "PlayerMoverInput"},
                "_enemyMoverLogic": {"ref": "neighbour", "component": "EnemyMoverLogic"}})
        self.objects.insert(0, {
            "id": "environment", "name": "Environment",
            "components": [
                {"type": "Level", "fields": level_fields},
                {"type": "SoundList", "fields": self.sounds()},
                {"type": "AudioSource", "fields": {"_playOnAwake": False}}]})
        self.objects.insert(1, {
            "id": "recorder", "name": "BreakableRecorder",
            "components": [{"type": "BreakableRecorder", "fields": {
                "_hintPercentage": 0.8,
                "_onBreakableDestroyed": {"asset": "events/OnBreakableDestroyed.json"}}}]})
        self.objects.insert(2, {
            "id": "pooler", "name": "ObjectPooler",
            # The counted pieces bring their reward labels to the pool themselves.
            "components": [{"type": "ObjectPooler", "fields": {"Pools": [
                {"Tag": "Bullet", "Template": {"asset": "prefabs/entity/Bullet.json"}, "Size": 6}] if entity else []}}]})
        self.objects.append(self.entity_wiring() if entity else {
            "id": "listeners", "name": "Level Wiring",
            "components": [
                {"type": "GameEventListener", "fields": {
                    "Event": {"asset": "events/OnGameStart.json"},
                    "Response": [
                        {"target": {"ref": "player", "component": "PlayerMoverInput"}, "method": "SetCamera",
                         "argument": {"ref": "camera", "component": "PlayerCamera"}},
                        {"target": {"ref": "neighbour", "component": "EnemyMoverLogic"}, "method": "SetCamera",
                         "argument": {"ref": "camera", "component": "PlayerCamera"}}]}},
                {"type": "GameEventListener", "fields": {
                    "Event": {"asset": "prefabs/ui/events/RewardedGranted.json"},
                    "Response": [{"target": {"ref": "environment", "component": "Level"},
                                  "method": "ChangePlayer"}]}}]})
        # The joystick player's first touch puts the tutorial away (the drag player's mover
        # does it on the level line).
        dismiss = [{"type": "Animation", "fields": {
            "clip": {"asset": "prefabs/level/anim/TutorDismiss.clip.json"},
            "playAutomatically": False}}] if entity else []
        # While the pause panel is open the joystick player does not read the screen: taps on
        # the panel's switches neither raise the joystick nor count as his first move.
        pause = [{"target": "pause", "component": "Button", "fields": {"_onClick": [
                     {"target": {"ref": "player", "component": "PlayerBehaviour"}, "method": "BlockInput"}]}},
                 {"target": "resume", "component": "Button", "fields": {"_onClick": [
                     {"target": {"ref": "player", "component": "PlayerBehaviour"}, "method": "UnblockInput"}]}}
                 ] if entity else []
        self.objects.append({
            "prefab": "prefabs/ui/HUD.json", "id": "hud", **({"overrides": pause} if pause else {}),
            "components": dismiss + [{"type": "FinalUI", "fields": {
                "_retryButton": {"ref": "final/retry", "component": "Button"},
                "_continueButton": {"ref": "final/continue", "component": "Button"},
                "_winImage": {"ref": "final/win"},
                "_loseImage": {"ref": "final/lose"},
                "_sliderAnim": {"ref": "final", "component": "Animation"},
                "_winDamageLbl": {"ref": "final/winDamage", "component": "Text"},
                "_looseDamageLbl": {"ref": "final/loseDamage", "component": "Text"}}}],
            "children": ([self.joystick(), self.hide_button("hideButton", "Hide", "HIDE", True),
                          self.hide_button("leaveButton", "Leave", "LEAVE", False)] if entity else []) + [
                {"prefab": "prefabs/level/Tutor.json", "id": "tutor"}] + self.hide_tip() + [
                {"prefab": "prefabs/level/FinalScreen.json", "id": "final"},
                {"prefab": "prefabs/level/LoadImage.json", "id": "loadImage"}]})
        # The cheat panel is a canvas of its own; it switches itself off outside debug builds.
        self.objects.append({"prefab": "prefabs/ui/CheatPanel.json", "id": "cheat",
                             "overrides": self.cheat_ad_buttons()})
        # The entity line offers no rifle, so no rewarded ad there grants anything to announce.
        ads = {"_onRewardedLoaded": {"asset": "prefabs/ui/events/RewardedLoaded.json"}}
        if not entity:
            ads["_onRewardedGranted"] = {"asset": "prefabs/ui/events/RewardedGranted.json"}
        self.objects.append({"id": "services", "name": "Services", "components": [
            {"type": "AdsManager", "fields": ads},
            {"type": "AnalyticsEventsHandler"},
            # A caught player is reported with the house he was caught in.
            {"type": "GameEventListener", "fields": {
                "Event": {"asset": "events/OnGameLoose.json"},
                "Response": [{"target": {"ref": "services", "component": "AnalyticsEventsHandler"},
                              "method": "Dead", "argument": self.index}]}}]})
        # A player who has just watched an ad for the rifle gets no interstitial for the next
        # 30 seconds of play. The timer that survives the scene loads listens for it.
        timer = [{"type": "AdsTimer"}]
        if not entity:
            timer.append({"type": "GameEventListener", "fields": {
                "Event": {"asset": "prefabs/ui/events/RewardedGranted.json"},
                "Response": [{"target": {"ref": "timer", "component": "AdsTimer"}, "method": "Reset"}]}})
        # The cheat panel's ad clock: the timer that survives the scene loads hears it.
        timer.append({"type": "GameEventListener", "fields": {
            "Event": {"asset": "prefabs/ui/events/AdClockForward.json"},
            "Response": [{"target": {"ref": "timer", "component": "AdsTimer"}, "method": "Tick",
                          "argument": 30.0}]}})
        self.objects.append({"id": "timer", "name": "AdsTimer", "tag": "Timer", "components": timer})
        self.objects.append({"id": "events", "name": "EventSystem",
                             "components": [{"type": "EventSystem"}]})
        self.objects.append({"id": "resources", "name": "ResourceManager",
                             "components": [{"type": "ResourceManager", "fields": {
                                 "Resources": {"asset": "data/ResourceData.json"}}}]})

    def cheat_ad_buttons(self):
        """The testers' ad controls of the cheat panel: an interstitial or a rewarded ad shown at
        once (neither leaves the house nor grants anything), the rifle made free of ads, and the
        house started over without the interstitial gate. The ad clock adds 30 s of play to the
        interstitial gate's count through a channel, which the timer kept from the first house
        hears."""
        def click(id, ref, component, method, argument=None):
            call = {"target": {"ref": ref, "component": component}, "method": method}
            if argument is not None:
                call["argument"] = argument
            return {"target": id, "component": "Button", "fields": {"_onClick": [call]}}
        return [click("interstitial", "services", "AdsManager", "ShowInterstitial"),
                click("rewarded", "services", "AdsManager", "ShowRewarded"),
                click("free", "services", "AdsManager", "SetIsBoosterFree", True),
                click("adClock", "cheat/adClock", "GameEventInvoker", "InvokeEvent",
                      {"asset": "prefabs/ui/events/AdClockForward.json"}),
                click("restart", "environment", "Level", "RetryWithoutAds")]

    def overview(self):
        """At the end of the game the view cuts to a fixed perspective shot of the whole house,
        taken from the "CameraPosition" marker, so the player sees what is left of it. The shot
        is a second camera drawn over the follow camera, switched on by the game-ended channel."""
        cols = len(self.plan.storeys[0][0])
        rows = len(self.plan.storeys[0])
        pitch, fov = 58.0, 40.0
        aspect = 9 / 16
        half_width = math.atan(math.tan(math.radians(fov / 2)) * aspect)
        distance = (cols / 2 + 1) / math.tan(half_width)
        centre = [(cols - 1) / 2, 0.0, -(rows - 1) / 2]
        a = math.radians(pitch)
        self.objects.append({"id": "cameraPosition", "name": "CameraPosition",
                             "transform": {"position": [r(centre[0]), r(distance * math.sin(a)),
                                                        r(centre[2] - distance * math.cos(a))],
                                           "rotation": [pitch, 0, 0]}})
        self.objects.append({
            "id": "overview", "name": "Overview",
            "components": [{"type": "Animation", "fields": {
                "clip": {"asset": "prefabs/level/anim/OverviewOn.clip.json"}, "playAutomatically": False}},
                           {"type": "GameEventListener", "fields": {
                               "Event": {"asset": "events/OnGameEnded.json"},
                               "Response": [{"target": {"ref": "overview", "component": "Animation"}, "method": "Play"}]}}],
            "children": [{"id": "overviewCamera", "name": "Overview Camera", "active": False, "components": [
                {"type": "Camera", "fields": {"orthographic": False, "fieldOfView": fov, "nearClipPlane": 0.3,
                                              "farClipPlane": r(distance * 2), "depth": 1,
                                              "backgroundColor": "#9ed4f0", "clearFlags": 1}},
                {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [0.1, 0.1, 0.1]}},
                {"type": "AudioSource", "fields": {"_playOnAwake": False}},
                {"type": "PlayerCamera", "fields": {
                    "_camera": {"ref": "overviewCamera", "component": "Camera"}, "_player": {"ref": "player"},
                    "_audioSource": {"ref": "overviewCamera", "component": "AudioSource"}}},
                {"type": "Camera3d", "fields": {"cameraKakVGta": True}}]}]})

    def idle_hint(self):
        """The pulse that points at what is left to smash once the player idles: a hit puts it
        out and restarts the wait, the end of the game puts it out for good, and hiding holds
        it until the player comes out (the hide buttons)."""
        def listen(event, method):
            return {"type": "GameEventListener", "fields": {
                "Event": {"asset": event},
                "Response": [{"target": {"ref": "hint", "component": "BreakableOutliner"}, "method": method}]}}
        components = [{"type": "BreakableOutliner", "fields": {"_outlineDelay": 4}},
                      listen("events/OnBreakableDestroyed.json", "HandleDestroyed"),
                      listen("events/OnGameEnded.json", "StopTimer")]
        if self.plan.get("line", "level") == "entity":
            components.append(listen("prefabs/entity/events/OnBeginHideIn.json", "StopTimer"))
        self.objects.append({"id": "hint", "name": "Idle hint", "components": components})

    def build(self):
        line = self.plan.get("line", "level")
        if line not in ("level", "entity"):
            self.fail("unknown line '%s'" % line)
        self.build_house(hiding="Hideable" if line == "entity" else "InvisibleZone")
        self.build_furniture()
        if line == "entity":
            self.build_entity_line()
            self.add_rooms()
        else:
            self.build_level_line()
        if self.plan.get("overview", "off") == "on":
            self.overview()
        self.build_spine(entity=line == "entity")
        self.idle_hint()
        return {"objects": self.objects}

    # ---- the entity line --------------------------------------------------------------------

    def camera_fields(self):
        """The follow camera's settings: whom it follows, and the box it fits its view to, the
        house's walls and floors with a margin of lawn, up to the top of the highest walls,
        kept clear of the HUD's top row, its skip button, its rifle tile and, on the entity line,
        the hide and leave buttons."""
        cells = [(c, rr) for rows in self.plan.storeys.values()
                 for rr, line in enumerate(rows) for c, ch in enumerate(line) if ch != " "]
        top = (STOREY_HEIGHT if len(self.plan.storeys) > 1 else 0.0) + WALL_HEIGHT
        margin = CELL / 2 + CAMERA_MARGIN
        controls = ["hud/topBar", "hud/skipLevel", "hud/booster"]
        if self.plan.get("line", "level") == "entity":
            controls += ["hideButton", "leaveButton"]
        lo_c, hi_c = min(c for c, _ in cells), max(c for c, _ in cells)
        lo_r, hi_r = min(rr for _, rr in cells), max(rr for _, rr in cells)
        return {"_player": {"ref": "player"}, "_revardKalash": {"ref": "hud/kalash"},
                "_houseMin": [r(lo_c * CELL - margin), 0.0, r(-hi_r * CELL - margin)],
                "_houseMax": [r(hi_c * CELL + margin), r(top), r(-lo_r * CELL + margin)],
                "_keepClear": [{"ref": id, "component": "RectTransform"} for id in controls]}

    def occluder_fade(self, targets):
        """Walls, stairs and upper floors turn see-through while they hide a character."""
        return {"type": "OccluderFade", "fields": {
            "_camera": {"ref": "camera", "component": "Camera"},
            "_targets": [{"ref": id} for id in targets], "_occluders": [{"ref": "house"}]}}

    def camera(self, start, components):
        cam_pos = camera_position(start)
        return {"prefab": "prefabs/level/CameraRig.json", "id": "camera",
                "transform": {"position": cam_pos, "rotation": [CAMERA_PITCH, 0, 0]},
                "components": components + [self.occluder_fade(["player", "neighbour"])],
                # No loose piece of the entity line lies on the breakables' layer, and the
                # volume would swallow the bat's gusts around the player: it is switched off.
                "overrides": [{"component": "PlayerCamera", "fields": self.camera_fields()},
                              {"component": "BoxCollider", "enabled": False}]}

    def add_rooms(self):
        """A trigger volume over each room of storey 0: its switchable furniture reacts to the
        player's weapon only while he is in the room, and the first time he walks into a room
        the neighbour patrols, a kick sounds from there."""
        g0 = self.plan.storeys[0]
        start = self.find("P", storeys=(0,))
        patrolled = {(c, rr) for (_, c, rr, _) in self.find("123456789", storeys=(0,))}
        holder = {"id": "rooms", "name": "Rooms", "children": []}
        for n, cells in enumerate(self.rooms(g0, None)):
            cells = {(c, rr) for (c, rr) in cells if cell_at(g0, c, rr) != "d"}

            def refs(key):
                return [{"ref": ("%s/%s" % (id, inner)) if inner else id, "component": component}
                        for (c, rr, id, entry) in self.room_items if (c, rr) in cells
                        for (inner, component) in entry.get(key, [])]
            content, multiply = refs("room"), refs("roomMultiply")
            kicks = bool(cells & patrolled)
            if not content and not multiply and not kicks:
                continue
            id = self.uid("roomZone")
            c0, c1 = min(c for c, _ in cells), max(c for c, _ in cells)
            r0, r1 = min(rr for _, rr in cells), max(rr for _, rr in cells)
            # A low slab the player's feet stand in: the strike's gusts fly over it.
            components = [{"type": "BoxCollider", "fields": {
                "isTrigger": True, "center": [0, 0.2, 0], "size": [c1 - c0 + 1, 0.4, r1 - r0 + 1]}}]
            if content or multiply:
                components.append({"type": "RoomContent", "fields": {
                    "_roomContent": content, "_multiplyContent": multiply,
                    "isActivate": any((c, rr) in cells for (_, c, rr, _) in start)}})
            if kicks:
                components += [{"type": "AudioSource", "fields": {"_playOnAwake": False}},
                               {"type": "Enter", "fields": {"_audioSource": {"ref": id, "component": "AudioSource"}}}]
            holder["children"].append({"id": id, "name": "Room %d" % (n + 1),
                                       "transform": {"position": [r((c0 + c1) / 2), 0, r(-(r0 + r1) / 2)]},
                                       "components": components})
        self.objects.append(holder)

    def build_entity_line(self):
        start = self.player_start()
        points = self.waypoints()
        n = self.plan.options("neighbour")
        ortho = 8.5
        # At the end of the game the view blends to perspective; half-way the rig hands over to
        # a close shot in front of the player, and once the blend is done that shot is shown.
        self.objects.append(self.camera(start, [
            {"type": "MatrixBlender", "fields": {
                "camera": {"ref": "camera", "component": "Camera"},
                "OnComplete": [{"target": {"ref": "closeUp", "component": "Animation"}, "method": "Play"}]}},
            {"type": "PerspectiveSwitcher", "fields": {
                "camera": {"ref": "camera", "component": "Camera"}, "_duration": 1.5, "fov": 50,
                "near": 0.3, "far": 80, "orthographicSize": ortho}},
            {"type": "CameraSwitch", "fields": {
                "_ortoCam": {"ref": "camera", "component": "Camera"},
                "_ortoVcam": {"ref": "vcamFar", "component": "VirtualCamera"},
                "_blender": {"ref": "camera", "component": "MatrixBlender"},
                "_perspectiveVcam": {"ref": "vcamClose", "component": "VirtualCamera"}}}]))
        self.objects.append({
            "id": "closeUp", "name": "Close-up",
            "components": [{"type": "Animation", "fields": {
                "clip": {"asset": "prefabs/level/anim/CloseUpOn.clip.json"}, "playAutomatically": False}}],
            "children": [{"id": "closeUpCamera", "name": "Close-up Camera", "active": False, "components": [
                {"type": "Camera", "fields": {"orthographic": False, "fieldOfView": 45, "nearClipPlane": 0.3,
                                              "farClipPlane": 80, "depth": 1, "backgroundColor": "#9ed4f0",
                                              "clearFlags": 1}},
                {"type": "CameraBrain"}]}]})
        self.objects.append({"id": "sun", "name": "Directional Light",
                             "transform": {"rotation": [55, -35, 0]},
                             "components": [{"type": "Light", "fields": {"intensity": 0.85,
                                                                         "shadowStrength": 0.55}}]})
        # The entity player stands on his controller's centre, a metre above the floor.
        far = [r(v - w) for v, w in zip(camera_position(start), start)]
        # His sensor looks the way he faces: a start facing the camera keeps the furniture
        # beside the start out of his strike until he first moves.
        self.objects.append({
            "prefab": "prefabs/entity/EntityPlayer.json", "id": "player", "name": "Player",
            "transform": {"position": [start[0], r(start[1] + 1), start[2]],
                          "rotation": [0, int(self.plan.get("facing", "0")), 0]},
            "components": [{"type": "IgnoreOutline"}],
            # The rig's two views of him: the follow camera's and a close one from in front.
            "children": [
                {"id": "vcamFar", "name": "Far view", "transform": {"position": far, "rotation": [CAMERA_PITCH, 0, 0]},
                 "components": [{"type": "VirtualCamera", "fields": {"priority": 3, "fieldOfView": 50}}]},
                {"id": "vcamClose", "name": "Close view", "transform": {"position": [0, 1.6, 3.6], "rotation": [22, 180, 0]},
                 "components": [{"type": "VirtualCamera", "fields": {"priority": 0, "fieldOfView": 45}}]}],
            "overrides": [{"component": "PlayerBehaviour", "fields": {"LevelName": "Level %d" % self.index}},
                          {"component": "PlayerInput", "fields": {
                "_joystick": {"ref": "joystick", "component": "Joystick"},
                "_joystickBorderImg": {"ref": "joystick", "component": "UiImage"},
                "_joystickHandleImg": {"ref": "knob", "component": "UiImage"},
                "_eventSystem": {"ref": "events", "component": "EventSystem"},
                "_getInputEvent": {"asset": "prefabs/entity/events/OnPlayerInput.json"}}}]})
        route = {"id": "route", "name": "Patrol route", "components": [{"type": "WaypointContainer"}],
                 "children": [{"id": "wp%d" % (i + 1), "name": "Waypoint %d" % (i + 1),
                               "transform": {"position": p}} for i, p in enumerate(points)]}
        self.objects.append(route)
        self.objects.append({
            "prefab": "prefabs/entity/Neighbour.json", "id": "neighbour", "name": "Neighbour",
            "transform": {"position": points[0]},
            "components": [{"type": "IgnoreOutline"}],
            "overrides": [
                {"component": "NeighborPrototypeBehaviour", "fields": {
                    "_waypointContainer": {"ref": "route", "component": "WaypointContainer"},
                    "_patrolDelay": float(n.get("wait", "1"))}},
                {"component": "NavMeshAgent", "fields": {"speed": float(n.get("speed", "2.5"))}},
                {"component": "AISensor", "fields": {"distance": float(n.get("sight", "6"))}}]})
        self.objects.append({"id": "navmesh", "name": "NavMesh", "components": [
            {"type": "NavMeshSurface", "fields": {"bakeOnLoad": True,
                                                  "layerMask": layer_bit(BREAKABLE) | layer_bit(SOLID),
                                                  "agentRadius": 0.4}},
            {"type": "NavMeshBaker"}]})
        for (_, c, rr, base) in self.find("*"):
            self.objects.append({
                "id": self.uid("pickup"), "name": "Bat pickup", "tag": "Reward",
                "transform": {"position": world(c, rr, base + 1)},
                "components": [{"type": "SphereCollider", "fields": {"radius": 0.5, "isTrigger": True}},
                               {"type": "MeshFilter", "fields": {"mesh": {"asset": "prefabs/player/meshes/BatMesh.json"}}},
                               {"type": "MeshRenderer", "fields": {"materials": [{"asset": "prefabs/player/meshes/Wood.json"}]}},
                               {"type": "Animation", "fields": {"clip": {"asset": "prefabs/level/anim/PickupSpin.clip.json"},
                                                                "playAutomatically": True}}]})

    def entity_wiring(self):
        def listen(event, *calls):
            return {"type": "GameEventListener", "fields": {"Event": {"asset": event}, "Response": list(calls)}}

        def call(ref, component, method, argument=None):
            c = {"target": {"ref": ref, "component": component}, "method": method}
            if argument is not None:
                c["argument"] = argument
            return c

        ev = "prefabs/entity/events/"
        return {"id": "listeners", "name": "Level Wiring", "components": [
            listen(ev + "OnPlayerInput.json", call("environment", "Level", "StartGame"),
                   call("hud", "Animation", "Play")),
            listen("events/OnGameStart.json",
                   call("neighbour", "NeighborPrototypeBehaviour", "UnlockAllStates")),
            listen("events/OnGameLoose.json", call("hud", "FinalUI", "ShowLoose")),
            # Once the game is over the neighbour stands where he is: no chase behind the end.
            listen("events/OnGameEnded.json", call("camera", "PerspectiveSwitcher", "Switch"),
                   call("neighbour", "NeighborPrototypeBehaviour", "LockAllStates")),
            listen(ev + "OnHideableEnter.json", call("hideButton", "Button", "SetInteractable", True)),
            listen(ev + "OnHideableExit.json", call("hideButton", "Button", "SetInteractable", False)),
            # With the bat in hand the lamps and shelves that only a swing breaks light up,
            # until the idle hint next puts every outline out.
            listen(ev + "OnPickupWeapon.json",
                   call("player", "PlayerAttackBehaviour", "OnPickupWeapon"),
                   call("player", "PlayerBehaviour", "OnGetWeapon"),
                   call("player", "PlayerAttackBehaviour", "SetWeapon", {"ref": "player/bat"}),
                   *[call(id, "Breakable", "ActivateOutline", True)
                     for (_, _, id, entry) in self.room_items
                     if ["", "Breakable"] in entry.get("room", [])]),
            listen(ev + "OnHitPlayer.json", call("player", "PlayerBehaviour", "OnHitPlayer")),
            # What the neighbour is up to shows over his head; spotting the player rings out.
            listen(ev + "OnPlayerDetected.json", call("neighbour/marksAlert", "Animation", "Play"),
                   call("neighbour/alarm", "AudioSource", "Play")),
            listen(ev + "OnPlayerLost.json", call("neighbour/marksSearch", "Animation", "Play")),
            listen(ev + "OnReturnPatrol.json", call("neighbour/marks", "Animation", "Play")),
            # The strike exists only while an attack plays, and leaves a trail.
            listen(ev + "OnSwingStart.json", call("player/trail", "ParticleSystem", "Play"),
                   call("player/swingOn", "Animation", "Play")),
            listen(ev + "OnSwingEnd.json", call("player/trail", "ParticleSystem", "Stop", False)),
            listen(ev + "OnWeaponOff.json", call("player/swingOff", "Animation", "Play")),
            # Broken furniture leaves room to walk: the neighbour's mesh follows.
            listen("events/OnBreakableDestroyed.json", call("navmesh", "NavMeshBaker", "Bake"))]}

    def joystick(self):
        return {"id": "joystick", "name": "Joystick", "components": [
            {"type": "RectTransform", "fields": {"_anchorMin": [0.5, 0.5], "_anchorMax": [0.5, 0.5],
                                                 "_anchoredPosition": [0, 0], "_sizeDelta": [260, 260]}},
            {"type": "UiImage", "fields": {"_color": "#ffffff00", "_raycastTarget": False,
                                           "_sprite": {"asset": "prefabs/ui/sprites/joystick.png"}}},
            {"type": "Joystick", "fields": {"_handle": {"ref": "knob", "component": "RectTransform"}, "_handleRange": 1}}],
            "children": [{"id": "knob", "name": "Knob", "components": [
                {"type": "RectTransform", "fields": {"_anchorMin": [0.5, 0.5], "_anchorMax": [0.5, 0.5],
                                                     "_anchoredPosition": [0, 0], "_sizeDelta": [110, 110]}},
                {"type": "UiImage", "fields": {"_color": "#ffffff00", "_raycastTarget": False,
                                               "_sprite": {"asset": "prefabs/ui/sprites/knob.png"}}}]}]}

    def hide_button(self, id, name, caption, hide):
        calls = [{"target": {"ref": "player", "component": "PlayerBehaviour"}, "method": "HideIn" if hide else "HideOut"},
                 {"target": {"ref": "player", "component": "PlayerAttackBehaviour"}, "method": "HideIn" if hide else "HideOut"},
                 {"target": {"ref": id, "component": "Button"}, "method": "SetInteractable", "argument": False}]
        if hide:
            calls.append({"target": {"ref": "leaveButton", "component": "Button"}, "method": "SetInteractable", "argument": True})
            # Nothing in the player raises the hide-in channel: the button does.
            calls.append({"target": {"ref": id, "component": "GameEventInvoker"}, "method": "InvokeEvent",
                          "argument": {"asset": "prefabs/entity/events/OnBeginHideIn.json"}})
        else:
            calls.append({"target": {"ref": "hint", "component": "BreakableOutliner"}, "method": "StartTimer"})
            # The player stands up out of the closet when the way-out clip has played.
            calls.append({"target": {"ref": id, "component": "DelayFX"}, "method": "Play"})
        x = 200 if hide else -200
        return {"id": id, "name": name, "components": [
            {"type": "RectTransform", "fields": {"_anchorMin": [0 if hide else 1, 0], "_anchorMax": [0 if hide else 1, 0],
                                                 "_anchoredPosition": [x, 110], "_sizeDelta": [300, 130]}},
            {"type": "UiImage", "fields": {"_color": "#2b3142e6", "_cornerRadius": 40}},
            {"type": "Button", "fields": {"_interactable": False, "_onClick": calls}}]
            + ([{"type": "GameEventInvoker"}] if hide else [
                {"type": "DelayFX", "fields": {"_delay": 0.55, "OnComplete": [
                    {"target": {"ref": "player", "component": "PlayerBehaviour"}, "method": "FinishHideOut"}]}}]),
            "children": [{"id": id + "Label", "name": "Label", "components": [
                {"type": "RectTransform", "fields": {"_anchorMin": [0, 0], "_anchorMax": [1, 1], "_sizeDelta": [0, 0]}},
                {"type": "Text", "fields": {"_text": caption, "_fontSize": 52, "_fontStyle": 1, "_alignment": 4,
                                           "_raycastTarget": False}}]}]}


# ---- counted furniture prefabs -------------------------------------------------------------

MESHES = {"box": "Box", "cylinder": "Cylinder", "sphere": "Sphere"}
# Metres above a piece at which its solid body's object sits (see furniture_prefab).
BODY_LIFT = 4.0


def shade(color, factor):
    """The colour darkened by `factor` (0..1), as #rrggbb."""
    c = color.lstrip("#")
    rgb = [int(c[i:i + 2], 16) for i in (0, 2, 4)]
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(v * factor))) for v in rgb)


def furniture_material(name):
    return {"asset": "prefabs/level/furniture/materials/%s.json" % name}


def write_furniture_materials(materials, out):
    """Every material and its scorched twin, which pieces take when they fly off."""
    files = {}
    for name, value in materials.items():
        if isinstance(value, list):
            color, shader, alpha = value
            alpha_hex = "%02x" % int(alpha * 255)
            files[name] = (color + alpha_hex, shader)
            files[name + "Debris"] = (shade(color, 0.6) + alpha_hex, shader)
        else:
            files[name] = (value, "Standard")
            files[name + "Debris"] = (shade(value, 0.6), "Standard")
    for name, (color, shader) in files.items():
        out["materials/%s.json" % name] = {"type": "Material", "fields": {
            "shader": shader, "colors": [{"name": "_Color", "value": color}]}}


def part_renderer(kind, material):
    return [{"type": "MeshFilter", "fields": {"mesh": {"asset": "prefabs/level/meshes/%s.json" % MESHES[kind]}}},
            {"type": "MeshRenderer", "fields": {"materials": [furniture_material(material)]}}]


def decoration(decor, parts):
    """What of a piece stays where it stood when it breaks: the parts listed under "stay" take
    the scorched material, the "swap" parts (a flame, a lit screen) give way to the "after"
    parts (embers, a dead screen). No physics: these never fly."""
    def model(part, id):
        pname, kind, psize, ppos, pmat = part[:5]
        prot = part[5] if len(part) > 5 else [0, 0, 0]
        return {"id": id, "name": pname, "transform": {"position": ppos, "rotation": prot, "scale": psize},
                "components": part_renderer(kind, pmat)}
    by_name = {p[0]: p for p in parts}
    stay = [model(by_name[n], "stay%d" % i) for i, n in enumerate(decor["stay"])]
    lit = [model(by_name[n], "lit%d" % i) for i, n in enumerate(decor["swap"])]
    out = [model(p, "out%d" % i) for i, p in enumerate(decor["after"])]
    return {"id": "decor", "name": "Decor",
            "components": [{"type": "BreakableDecoration", "fields": {
                "_parentObject": {"ref": "root", "component": "BreakableObject"},
                "_materialAfterExplode": furniture_material(decor["material"]),
                "_partsToExplode": [{"ref": m["id"], "component": "MeshRenderer"} for m in stay],
                "_standartModel": {"ref": "lit"}, "_cuttedModel": {"ref": "out"}}}],
            "children": stay + [{"id": "lit", "name": "Lit", "children": lit},
                                {"id": "out", "name": "Out", "active": False, "children": out}]}


def topple(size, centre, hi):
    """A tall piece falls forward when it breaks: what stands in front of it within its height
    takes a hit. The wedge is switched on by the piece's destruction. Nothing occludes it: the
    floor, on the solid layer with the walls, lies under every line to a piece's foot."""
    return {"id": "topple", "name": "Topple", "transform": {"position": [centre[0], 0.1, r(hi[2])]},
            "components": [{"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
                           {"type": "MeshCollider"},
                           {"type": "BreakableDestroyer", "fields": {
                               "_distance": r(size[1]), "_height": 1.0, "_angle": 25,
                               "_targetLayers": layer_bit(BREAKABLE), "_occlusionLayers": 0,
                               "_parentEntity": {"ref": "root", "component": "BreakableObject"}}}]}


def furniture_prefab(name, spec, seed):
    """A counted piece: an intact model with one solid box, a cracked model of loose pieces
    that fly apart when the last hit lands, and a tall trigger that the bat's strike meets."""
    parts = spec["parts"]
    lo = [min(p[3][i] - p[2][i] / 2 for p in parts) for i in range(3)]
    hi = [max(p[3][i] + p[2][i] / 2 for p in parts) for i in range(3)]
    size = [r(hi[i] - lo[i]) for i in range(3)]
    centre = [r((hi[i] + lo[i]) / 2) for i in range(3)]
    rng = seed
    intact = []
    cut = []
    groups = {}
    decor = spec.get("decor")
    fixed = set(decor["stay"] + decor["swap"]) if decor else set()
    for index, part in enumerate(parts):
        pname, kind, psize, ppos, pmat = part[:5]
        if pname in fixed:
            continue
        prot = part[5] if len(part) > 5 else [0, 0, 0]
        intact.append({"name": pname, "transform": {"position": ppos, "rotation": prot, "scale": psize},
                       "components": part_renderer(kind, pmat)})
        # The cracked model: every part knocked a little askew, deterministically.
        rng = (rng * 1103515245 + 12345) & 0x7FFFFFFF
        tilt = [((rng >> s) % 13 - 6) * 1.2 for s in (3, 9, 15)]
        nudge = [((rng >> s) % 7 - 3) * 0.012 for s in (5, 11)]
        pid = "piece%d" % index
        # A piece weighs 2 kg at least: a lighter one, blown up by the hit beside a wall, rose
        # over it and landed on the lawn.
        cut.append({"id": pid, "name": pname,
                    "transform": {"position": [r(ppos[0] + nudge[0]), ppos[1], r(ppos[2] + nudge[1])],
                                  "rotation": [r(prot[0] + tilt[0]), r(prot[1] + tilt[1]), r(prot[2] + tilt[2])],
                                  "scale": psize},
                    "components": [{"type": "BoxCollider"},
                                   {"type": "Rigidbody", "fields": {"isKinematic": True,
                                                                     "mass": r(max(2.0, psize[0] * psize[1] * psize[2] * 40))}}]
                    + part_renderer(kind, pmat)})
        groups.setdefault(pmat, []).append(pid)
    breakers = []
    for n, (material, ids) in enumerate(groups.items()):
        fields = {"_mainObject": {"ref": "root", "component": "BreakableObject"},
                  "_damageToBreak": spec["health"],
                  "_partsToExplode": [{"ref": i, "component": "Rigidbody"} for i in ids],
                  "_explodeStrength": 180 if len(parts) > 3 else 120,
                  "_materialAfterExplode": furniture_material(material + "Debris"),
                  "_hideDelay": 1.6, "_hidePercentage": 100, "_hideSpeed": 0.6}
        if n == 0:
            fields["OnDestroyed"] = [
                {"target": {"ref": "dust", "component": "ParticleSystem"}, "method": "Play"},
                {"target": {"ref": "cut", "component": "Animation"}, "method": "Play"}]
            if spec.get("topple"):
                fields["OnDestroyed"].append(
                    {"target": {"ref": "topple", "component": "MeshCollider"}, "method": "SetEnabled",
                     "argument": True})
        breakers.append({"type": "BreakablePart", "fields": fields})
    trigger_height = max(size[1], 1.3)

    def body(id, name):
        # The solid bulk of the piece, for the bat player's breaker, for walkers and for the
        # neighbour's mesh. Its object hangs high above the piece, out of the height band of the
        # entity player's sensor, so that the sensor finds the piece's own entity instead.
        return {"id": id, "name": name, "layer": BREAKABLE,
                "transform": {"position": [0, BODY_LIFT, 0]},
                "components": [{"type": "BoxCollider", "fields": {
                    "center": [centre[0], r(centre[1] - BODY_LIFT), centre[2]], "size": size}}]}
    root = {"id": "root", "name": name, "layer": BREAKABLE,
            "components": [
                {"type": "BoxCollider", "fields": {"isTrigger": True,
                                                    "center": [centre[0], r(trigger_height / 2), centre[2]],
                                                    "size": [r(size[0] + 0.1), r(trigger_height), r(size[2] + 0.1)]}},
                {"type": "EntityStats", "fields": {"_maxHealth": spec["health"]}},
                {"type": "BreakableObject", "fields": {
                    "_standartModel": {"ref": "intact"}, "_cuttedModel": {"ref": "cut"},
                    "_rewardPerHit": spec["reward"], "_audioType": spec["sound"],
                    "_rewardLabel": {"asset": "prefabs/ui/RewardLabel.json"}}},
                {"type": "AudioSource", "fields": {"_playOnAwake": False}},
                {"type": "MyOutline", "fields": {"outlineColor": "#ffffff", "outlineWidth": 3}}],
            "children": [
                {"id": "intact", "name": "Intact", "children": intact + [body("body", "Body")]},
                {"id": "cut", "name": "Cut", "active": False,
                 "components": [{"type": "Animation", "fields": {
                     "clip": {"asset": "prefabs/level/furniture/anim/Collapse.clip.json"},
                     "playAutomatically": False}}],
                 "children": cut + [body("core", "Core")]},
                *([decoration(decor, parts)] if decor else []),
                {"id": "breaker", "name": "Breaker", "transform": {"position": [centre[0], 0.2, centre[2]]},
                 "components": breakers},
                *([topple(size, centre, hi)] if spec.get("topple") else []),
                {"id": "dust", "name": "Dust", "transform": {"position": centre},
                 "components": [{"type": "ParticleSystem", "fields": {
                     "duration": 0.4, "looping": False, "playOnAwake": False,
                     "startLifetime": {"min": 0.5, "max": 1.0}, "startSpeed": {"min": 1.0, "max": 2.5},
                     "startSize": {"min": 0.15, "max": 0.35},
                     "startColor": {"a": "#d8cfc0cc", "b": "#a89c8ab0"}, "gravityModifier": 0.3,
                     "maxParticles": 60, "rateOverTime": 0, "bursts": [{"time": 0, "count": 24}],
                     "shape": 1, "shapeRadius": r(max(size[0], size[2]) / 2), "simulationSpace": 1,
                     "randomSeed": seed}}]}]}
    return {"objects": [root]}


def build_furniture_prefabs():
    spec = json.loads(FURNITURE.read_text())
    out = {}
    write_furniture_materials(spec["materials"], out)
    for n, (name, piece) in enumerate(spec["pieces"].items()):
        out["%s.json" % name] = furniture_prefab(name, piece, 7919 * (n + 1))
    # At the last hit the broken piece's bulk goes with it.
    out["anim/Collapse.clip.json"] = {"length": 0.0, "loop": False, "curves": [
        {"path": "Core", "property": "activeSelf", "interpolation": "constant", "keys": [[0, 0]]}]}
    backs = {name: -min(p[3][2] - p[2][2] / 2 for p in piece["parts"])
             for name, piece in spec["pieces"].items() if piece.get("wall")}
    return out, backs


def load_catalog():
    raw = json.loads(CATALOG.read_text())
    catalog = {"neighbour": raw["neighbour"], "neighbourEye": raw["neighbourEye"]}
    for letter, entry in raw["furniture"].items():
        catalog[letter] = dict(entry, counted=True)
    for letter, entry in raw["decor"].items():
        catalog[letter] = dict(entry, counted=False)
    return catalog


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()
    catalog = load_catalog()
    prefabs, backs = build_furniture_prefabs()
    backs = {"prefabs/level/furniture/" + name + ".json": back for name, back in backs.items()}
    plans = sorted(HOUSES.glob("level*.txt"))
    stale = []
    outputs = {FURNITURE_OUT / name: json.dumps(doc, indent=1) + "\n" for name, doc in prefabs.items()}
    for target, text in outputs.items():
        if args.check:
            if not target.exists() or target.read_text() != text:
                stale.append(str(target.relative_to(ROOT)))
        else:
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_text(text)
    for index, path in enumerate(plans, 1):
        try:
            writer = SceneWriter(Plan(path), index, catalog, len(plans), backs)
            text = json.dumps(writer.build(), indent=1) + "\n"
        except PlanError as e:
            print("error: %s" % e, file=sys.stderr)
            return 1
        target = SCENES / ("Level%d.json" % index)
        if args.check:
            if not target.exists() or target.read_text() != text:
                stale.append(target.name)
        else:
            target.write_text(text)
            print("%s: %d counted pieces (%s)" % (target.name, writer.counted,
                                                   ", ".join(sorted(writer.kinds))))
    if stale:
        print("out of date: %s (run tools/levels/build_levels.py)" % ", ".join(stale),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
