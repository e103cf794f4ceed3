/*
 * Compares the corridors that a portal graph finds with an independent brute-force search on the
 * same map. Grid turns rows of text into numbered cells and portals, which are handed to the
 * graph; its Shortest computes the best possible walk and its Length measures the walk along a
 * returned corridor. One test compares the two lengths for random pairs of open cells, the other
 * checks fixed requests against exact corridors. Both use the kHouse map and pass cell centres as
 * the end points.
 */
#include "engine/navigation/NavMeshPortalGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <queue>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// A grid of 1 m cells as polygons, '#' cells left out; neighbouring open cells share a portal
// in the middle of their common side.
struct Grid {
    int width = 0;
    int height = 0;
    std::vector<std::string> rows;
    std::vector<NavMeshPortalGraph::Portal> portals;
    // Holds each portal under both orders of its cells, so a corridor can be measured in either
    // direction.
    std::map<std::pair<int, int>, Vector3> portalOf;

    // Each cell looks only right and down, so a shared side gives one portal and not two. The
    // width comes from the first row, and open() does no bounds check, so the rows must all be
    // equally long.
    explicit Grid(std::vector<std::string> r) : rows(std::move(r)) {
        height = static_cast<int>(rows.size());
        width = static_cast<int>(rows[0].size());
        for (int z = 0; z < height; ++z) {
            for (int x = 0; x < width; ++x) {
                if (!open(x, z))
                    continue;
                // In a map 20 wide, cells (0,0) and (1,0) are polygons 0 and 1 and meet at (1, 0,
                // 0.5).
                if (x + 1 < width && open(x + 1, z))
                    Add(cell(x, z), cell(x + 1, z), {x + 1.0f, 0, z + 0.5f});
                if (z + 1 < height && open(x, z + 1))
                    Add(cell(x, z), cell(x, z + 1), {x + 0.5f, 0, z + 1.0f});
            }
        }
    }
    bool open(int x, int z) const { return rows[z][x] != '#'; }
    // Blocked cells keep their number, so count() includes them; they are polygons without
    // portals.
    int cell(int x, int z) const { return z * width + x; }
    int count() const { return width * height; }
    // The inverse of cell(): with width 20, cell 47 is column 7, row 2, so its centre is (7.5, 0,
    // 2.5).
    Vector3 centre(int c) const { return {c % width + 0.5f, 0, c / width + 0.5f}; }
    void Add(int a, int b, Vector3 middle) {
        portals.push_back({a, b, middle});
        portalOf[{a, b}] = portalOf[{b, a}] = middle;
    }

    // The walk from centre to centre through the middles of the corridor's portals; -1 when two
    // neighbours in it share no portal.
    float Length(const std::vector<int>& corridor) const {
        // The corridor must not be empty. A single cell skips the loop and gives 0; three cells in
        // a line give 0.5 + 1 + 0.5 = 2.
        float length = 0;
        Vector3 at = centre(corridor.front());
        for (size_t i = 1; i < corridor.size(); ++i) {
            const auto it = portalOf.find({corridor[i - 1], corridor[i]});
            if (it == portalOf.end())
                return -1;
            length += Vector3::Distance(at, it->second);
            at = it->second;
        }
        return length + Vector3::Distance(at, centre(corridor.back()));
    }

    // The shortest such walk, by plain Dijkstra over the portals.
    float Shortest(int from, int to) const {
        // Without this the walk would go out to a portal and back, giving 1 instead of 0.
        if (from == to)
            return 0;
        const float none = std::numeric_limits<float>::infinity();
        // The search nodes are portals, not cells, since the cost of crossing a cell depends on
        // where it is entered and left: 1 straight through, about 0.71 round a corner.
        std::vector<float> best(portals.size(), none);
        using Item = std::pair<float, size_t>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
        for (size_t i = 0; i < portals.size(); ++i) {
            if (portals[i].a == from || portals[i].b == from) {
                best[i] = Vector3::Distance(centre(from), portals[i].middle);
                open.push({best[i], i});
            }
        }
        float result = none;
        while (!open.empty()) {
            const auto [d, i] = open.top();
            open.pop();
            // An entry is not removed when a shorter way to its portal turns up, so outdated ones
            // are dropped here.
            if (d > best[i])
                continue;
            const NavMeshPortalGraph::Portal& p = portals[i];
            // The last leg is not part of the queue order, so the search runs on and keeps the
            // minimum. It stays infinite when nothing reaches the target.
            if (p.a == to || p.b == to)
                result = std::min(result, d + Vector3::Distance(p.middle, centre(to)));
            for (size_t j = 0; j < portals.size(); ++j) {
                const NavMeshPortalGraph::Portal& q = portals[j];
                // Two portals are linked when they border a common polygon, which the walk then
                // crosses in a straight line.
                const bool shared = q.a == p.a || q.a == p.b || q.b == p.a || q.b == p.b;
                const float c = d + Vector3::Distance(p.middle, q.middle);
                if (j != i && shared && c < best[j]) {
                    best[j] = c;
                    open.push({c, j});
                }
            }
        }
        return result;
    }
};

// Rooms joined by single doorways, a long way round between neighbouring cells, and an island.
const std::vector<std::string> kHouse = {
    "..........#.........",  //
    ".########.#.#######.",  //
    ".#......#.#.#.....#.",  //
    ".#......#...#.....#.",  //
    ".#......#####.....#.",  //
    ".#................#.",  //
    ".##########.#######.",  //
    "..........#.........",  //
    "#########.#.########",  //
    "..........#.........",  //
    "###################.",  //
    "....................",  //
    "####################",  //
    "...#................",  //
    "...#................",  //
};

TEST(NavMeshPortalGraphTest, CorridorsAreAsShortAsAnyWalkThroughThePortals) {
    const Grid grid(kHouse);
    const NavMeshPortalGraph graph(grid.count(), grid.portals);
    EXPECT_GT(graph.landmarkCount(), 1);
    // The fixed seed makes a failing pair come up again on the next run.
    std::mt19937 rng(7);
    std::vector<int> open;
    for (int c = 0; c < grid.count(); ++c)
        if (grid.open(c % grid.width, c / grid.width))
            open.push_back(c);
    std::uniform_int_distribution<size_t> pick(0, open.size() - 1);
    std::vector<int> corridor;
    int compared = 0;
    for (int i = 0; i < 400; ++i) {
        const int from = open[pick(rng)], to = open[pick(rng)];
        const float shortest = grid.Shortest(from, to);
        SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
        const bool found =
            graph.FindCorridor(from, grid.centre(from), to, grid.centre(to), 1000, corridor);
        ASSERT_EQ(found, std::isfinite(shortest));
        if (!found)
            continue;
        ASSERT_EQ(corridor.front(), from);
        ASSERT_EQ(corridor.back(), to);
        // Lengths are compared rather than cells, because several corridors can be equally short.
        EXPECT_NEAR(grid.Length(corridor), shortest, 1e-3f);
        ++compared;
    }
    // Keeps the test from passing on unconnected pairs alone, which skip the length check.
    EXPECT_GT(compared, 200);
}

TEST(NavMeshPortalGraphTest, TrivialUnconnectedAndOverlongRequests) {
    const Grid grid(kHouse);
    const NavMeshPortalGraph graph(grid.count(), grid.portals);
    const int island = grid.cell(0, 13), mainland = grid.cell(0, 0), far = grid.cell(0, 11);
    // The vector is reused by every case, so a request must replace what the one before left
    // there, and a failed one must leave it empty.
    std::vector<int> corridor{42};
    struct Case {
        const char* name;
        int from, to, maxPolygons;
        std::vector<int> expected;  // empty: none found
    };
    const std::vector<Case> cases = {
        {"same polygon", mainland, mainland, 10, {mainland}},
        {"neighbours", mainland, grid.cell(1, 0), 10, {mainland, grid.cell(1, 0)}},
        {"not connected", mainland, island, 1000, {}},
        {"a blocked cell", mainland, grid.cell(1, 1), 1000, {}},
        {"out of range", mainland, -1, 1000, {}},
        {"longer than allowed", mainland, far, 20, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(graph.FindCorridor(c.from, grid.centre(c.from), c.to, grid.centre(c.to),
                                     c.maxPolygons, corridor),
                  !c.expected.empty());
        EXPECT_EQ(corridor, c.expected);
    }
    EXPECT_TRUE(
        graph.FindCorridor(mainland, grid.centre(mainland), far, grid.centre(far), 1000, corridor));
    // Shows that the limit of 20 caused the refusal above, not a missing connection. Row 10 is
    // open only at its right end, so the way to (0,11) crosses the map and returns, at least 50
    // cells.
    EXPECT_GT(corridor.size(), 20u);
}

}  // namespace
