/*
 * Builds a search graph whose nodes are the portals between polygons, and finds the cheapest chain
 * of polygons between two points with A*. The constructor lays out flat adjacency arrays, groups
 * polygons into connected components and then measures landmark distances, which need both.
 * FindCorridor rejects unconnected ends through Connected, orders its search by LowerBound, and
 * turns the parent links back into polygons. It is const but writes the mutable search arrays, so
 * two queries on one object must not overlap in time.
 */
#include "engine/navigation/NavMeshPortalGraph.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>

namespace engine {

namespace {

// Infinity stays infinite when a length is added and loses to any finite cost, so minimum and
// less-than tests need no special case for it. Subtracting two of them gives NaN, which LowerBound
// has to avoid.
constexpr float kUnreached = std::numeric_limits<float>::infinity();

// Components smaller than this share of the portals get no landmark of their own: their
// searches are short anyway.
constexpr int kLandmarkComponentShare = 16;

// Union-find lookup that shortens the chain as it climbs: with parents 1 to 2 to 3 to 4, a call
// for 1 relinks 1 to 3, moves to 3, and ends at 4.
int Root(std::vector<int>& parent, int p) {
    while (parent[p] != p) {
        parent[p] = parent[parent[p]];
        p = parent[p];
    }
    return p;
}

}  // namespace

NavMeshPortalGraph::NavMeshPortalGraph(int polygonCount, const std::vector<Portal>& portals)
    : polygons_(polygonCount), portals_(portals) {
    const int count = static_cast<int>(portals_.size());
    // Counts are stored one slot late so that the running sum turns them into start offsets. For
    // three polygons with portals 0-1 and 1-2 the counts 0, 1, 2, 1 become 0, 1, 3, 4, and polygon
    // 1 owns entries 1 and 2.
    polygonFirst_.assign(static_cast<size_t>(polygons_) + 1, 0);
    for (const Portal& p : portals_) {
        ++polygonFirst_[static_cast<size_t>(p.a) + 1];
        ++polygonFirst_[static_cast<size_t>(p.b) + 1];
    }
    std::partial_sum(polygonFirst_.begin(), polygonFirst_.end(), polygonFirst_.begin());
    polygonPortals_.resize(static_cast<size_t>(polygonFirst_.back()));
    // A moving copy of the start offsets serves as the write positions, leaving polygonFirst_
    // intact for the lookups.
    std::vector<int> fill(polygonFirst_.begin(), polygonFirst_.end() - 1);
    for (int i = 0; i < count; ++i) {
        polygonPortals_[static_cast<size_t>(fill[static_cast<size_t>(portals_[i].a)]++)] = i;
        polygonPortals_[static_cast<size_t>(fill[static_cast<size_t>(portals_[i].b)]++)] = i;
    }

    edgeFirst_.reserve(static_cast<size_t>(count) + 1);
    edgeFirst_.push_back(0);
    // Links portals that bound a common polygon. A polygon with k portals yields k * (k - 1)
    // directed edges, so large polygons with many neighbours dominate the memory used here.
    for (int i = 0; i < count; ++i) {
        for (const int via : {portals_[i].a, portals_[i].b}) {
            for (int k = polygonFirst_[via]; k < polygonFirst_[via + 1]; ++k) {
                const int j = polygonPortals_[static_cast<size_t>(k)];
                if (j == i)
                    continue;
                edgeTo_.push_back(j);
                edgeVia_.push_back(via);
                edgeCost_.push_back(Vector3::Distance(portals_[i].middle, portals_[j].middle));
            }
        }
        edgeFirst_.push_back(static_cast<int>(edgeTo_.size()));
    }

    std::vector<int> root(static_cast<size_t>(polygons_));
    std::iota(root.begin(), root.end(), 0);
    for (const Portal& p : portals_)
        root[static_cast<size_t>(Root(root, p.a))] = Root(root, p.b);
    component_.resize(static_cast<size_t>(polygons_));
    componentSize_.assign(static_cast<size_t>(polygons_), 0);
    for (int p = 0; p < polygons_; ++p)
        component_[static_cast<size_t>(p)] = Root(root, p);
    // Sizes count portals, not polygons. Both sides of a portal lie in the same component by now,
    // so looking at side a alone counts it once.
    for (const Portal& p : portals_)
        ++componentSize_[static_cast<size_t>(component_[static_cast<size_t>(p.a)])];

    stamp_.assign(static_cast<size_t>(count), 0);
    closed_.assign(static_cast<size_t>(count), 0);
    cost_.resize(static_cast<size_t>(count));
    parent_.resize(static_cast<size_t>(count));
    parentVia_.resize(static_cast<size_t>(count));
    PickLandmarks();
}

bool NavMeshPortalGraph::Connected(int a, int b) const {
    // The range check comes first because FindCorridor relies on it before indexing by these
    // polygon numbers. A polygon without portals is connected to itself alone.
    if (a < 0 || b < 0 || a >= polygons_ || b >= polygons_)
        return false;
    return component_[static_cast<size_t>(a)] == component_[static_cast<size_t>(b)];
}

// Dijkstra over the whole component of `from`. `out` must have room for one float per portal;
// portals in other components keep infinity.
void NavMeshPortalGraph::Distances(int from, float* out) const {
    const size_t count = portals_.size();
    std::fill(out, out + count, kUnreached);
    std::vector<std::pair<float, int>> open{{0.0f, from}};
    out[from] = 0.0f;
    const auto later = std::greater<>();
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), later);
        const auto [d, n] = open.back();
        open.pop_back();
        // Improved portals are pushed again instead of being moved within the heap, so an entry
        // dearer than the recorded distance is outdated and is dropped.
        if (d > out[n])
            continue;
        for (int e = edgeFirst_[static_cast<size_t>(n)]; e < edgeFirst_[static_cast<size_t>(n) + 1];
             ++e) {
            const int j = edgeTo_[static_cast<size_t>(e)];
            const float c = d + edgeCost_[static_cast<size_t>(e)];
            if (c < out[j]) {
                out[j] = c;
                open.emplace_back(c, j);
                std::push_heap(open.begin(), open.end(), later);
            }
        }
    }
}

// Greedy far-apart landmarks: each next one is the portal farthest from those chosen so far;
// a large component without one gets one first, at the far end of a walk from any portal.
void NavMeshPortalGraph::PickLandmarks() {
    const int count = static_cast<int>(portals_.size());
    if (count == 0)
        return;
    const auto componentOf = [&](int portal) {
        return component_[static_cast<size_t>(portals_[static_cast<size_t>(portal)].a)];
    };
    std::vector<float> nearest(static_cast<size_t>(count), kUnreached);
    std::vector<uint8_t> covered(static_cast<size_t>(polygons_), 0);
    std::vector<float> row(static_cast<size_t>(count));
    std::vector<std::vector<float>> rows;
    while (static_cast<int>(rows.size()) < kMaxLandmarks) {
        int best = -1;
        int bestUncoveredSize = 0;
        float bestDistance = 0.0f;
        for (int i = 0; i < count; ++i) {
            const int c = componentOf(i);
            if (!covered[static_cast<size_t>(c)]) {
                const int size = componentSize_[static_cast<size_t>(c)];
                // With 160 portals a component needs at least 10 to qualify. Qualifying components
                // without a landmark go first, largest first; spreading further landmarks waits
                // until none is left.
                if (size * kLandmarkComponentShare >= count && size > bestUncoveredSize) {
                    best = i;
                    bestUncoveredSize = size;
                }
            } else if (bestUncoveredSize == 0 && nearest[static_cast<size_t>(i)] > bestDistance) {
                best = i;
                bestDistance = nearest[static_cast<size_t>(i)];
            }
        }
        // Chosen landmarks have distance 0 and cannot win again, so a small mesh runs out of
        // candidates here and ends with fewer than kMaxLandmarks.
        if (best < 0)
            break;
        if (bestUncoveredSize > 0) {
            // This first pass only finds the far end. Unreached portals are skipped, which keeps
            // the landmark in the component about to be marked covered; the row is then
            // overwritten with distances from the final choice.
            Distances(best, row.data());
            for (int i = 0; i < count; ++i)
                if (row[static_cast<size_t>(i)] != kUnreached &&
                    row[static_cast<size_t>(i)] > row[static_cast<size_t>(best)])
                    best = i;
            covered[static_cast<size_t>(componentOf(best))] = 1;
        }
        Distances(best, row.data());
        for (int i = 0; i < count; ++i)
            nearest[static_cast<size_t>(i)] =
                std::min(nearest[static_cast<size_t>(i)], row[static_cast<size_t>(i)]);
        rows.push_back(row);
    }
    landmarks_ = static_cast<int>(rows.size());
    // Portal-major, so that one bound reads one run of memory.
    landmarkDistance_.resize(static_cast<size_t>(count) * static_cast<size_t>(landmarks_));
    for (int i = 0; i < count; ++i)
        for (int l = 0; l < landmarks_; ++l)
            landmarkDistance_[static_cast<size_t>(i * landmarks_ + l)] =
                rows[static_cast<size_t>(l)][static_cast<size_t>(i)];
}

// What is left from `portal` to `end` is at least the straight line, and at least the
// difference of the two's distances from any landmark (the triangle inequality).
float NavMeshPortalGraph::LowerBound(int portal, const float* toEnd, const Vector3& end) const {
    // A landmark 10 from the portal and 25 from the end proves at least 15 remain, even if the
    // straight line is 4. The bound must not exceed the true remaining cost, or the search could
    // stop on a longer route.
    float bound = Vector3::Distance(portals_[static_cast<size_t>(portal)].middle, end);
    const float* own = landmarkDistance_.data() + static_cast<size_t>(portal * landmarks_);
    for (int l = 0; l < landmarks_; ++l) {
        if (own[l] != kUnreached && toEnd[l] != kUnreached)
            bound = std::max(bound, std::abs(toEnd[l] - own[l]));
    }
    return bound;
}

bool NavMeshPortalGraph::FindCorridor(int startPolygon, const Vector3& start, int endPolygon,
                                      const Vector3& end, int maxPolygons,
                                      std::vector<int>& corridor) const {
    corridor.clear();
    if (!Connected(startPolygon, endPolygon) || maxPolygons < 1)
        return false;
    if (startPolygon == endPolygon) {
        corridor.push_back(startPolygon);
        return true;
    }
    const auto endPortals = [&](int p) {
        const Portal& portal = portals_[static_cast<size_t>(p)];
        return portal.a == endPolygon || portal.b == endPolygon;
    };

    // The end's distance from each landmark, through the portal of its polygon that is nearest.
    float toEnd[kMaxLandmarks];
    // Taking the minimum over the end polygon's portals makes this the true graph distance to the
    // end point, which the triangle inequality in LowerBound requires. A landmark in another
    // component leaves infinity here and is ignored there.
    for (int l = 0; l < landmarks_; ++l) {
        toEnd[l] = kUnreached;
        for (int k = polygonFirst_[static_cast<size_t>(endPolygon)];
             k < polygonFirst_[static_cast<size_t>(endPolygon) + 1]; ++k) {
            const int g = polygonPortals_[static_cast<size_t>(k)];
            const float d = landmarkDistance_[static_cast<size_t>(g * landmarks_ + l)];
            toEnd[l] = std::min(toEnd[l], d + Vector3::Distance(portals_[g].middle, end));
        }
    }

    // Raising the query number discards the previous search state without clearing the arrays.
    // Stamps start at 0, so 0 must not serve as a query number; after the counter wraps, old
    // stamps are wiped and counting restarts at 1.
    if (++query_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        query_ = 1;
    }
    const uint32_t q = query_;
    // closed_ holds the low bit of the query's stamp: a portal is closed when its stamp is this
    // query's and its bit is set.
    const auto isClosed = [&](int p) {
        return stamp_[static_cast<size_t>(p)] == q && closed_[static_cast<size_t>(p)] != 0;
    };
    const auto later = std::greater<>();
    // The search usually stops with entries still queued, so leftovers of the previous query have
    // to go.
    open_.clear();
    // Records a cheaper way to a portal and queues it under cost so far plus lower bound. The
    // stamp is tested before the cost, since an unstamped cost belongs to an earlier query.
    const auto reach = [&](int p, float cost, int parent, int via) {
        const size_t i = static_cast<size_t>(p);
        if (stamp_[i] == q && cost >= cost_[i])
            return;
        if (stamp_[i] != q) {
            stamp_[i] = q;
            closed_[i] = 0;
        }
        cost_[i] = cost;
        parent_[i] = parent;
        parentVia_[i] = via;
        open_.emplace_back(cost + LowerBound(p, toEnd, end), p);
        std::push_heap(open_.begin(), open_.end(), later);
    };
    // Seeds the search with the portals of the start polygon. Parent -1 marks where the walk back
    // ends.
    for (int k = polygonFirst_[static_cast<size_t>(startPolygon)];
         k < polygonFirst_[static_cast<size_t>(startPolygon) + 1]; ++k) {
        const int g = polygonPortals_[static_cast<size_t>(k)];
        reach(g, Vector3::Distance(start, portals_[static_cast<size_t>(g)].middle), -1,
              startPolygon);
    }

    float bestTotal = kUnreached;
    int last = -1;
    while (!open_.empty()) {
        std::pop_heap(open_.begin(), open_.end(), later);
        const auto [f, n] = open_.back();
        open_.pop_back();
        // Entries come out in rising order of estimated total, so once one reaches the best known
        // total, none of the rest can beat it.
        if (f >= bestTotal)
            break;
        if (isClosed(n))
            continue;
        closed_[static_cast<size_t>(n)] = 1;
        const float cost = cost_[static_cast<size_t>(n)];
        // Reaching the end polygon does not finish the search: the last leg to the end point still
        // counts, and another portal may give a shorter total.
        if (endPortals(n)) {
            const float total =
                cost + Vector3::Distance(portals_[static_cast<size_t>(n)].middle, end);
            if (total < bestTotal) {
                bestTotal = total;
                last = n;
            }
        }
        for (int e = edgeFirst_[static_cast<size_t>(n)]; e < edgeFirst_[static_cast<size_t>(n) + 1];
             ++e) {
            const int j = edgeTo_[static_cast<size_t>(e)];
            if (!isClosed(j))
                reach(j, cost + edgeCost_[static_cast<size_t>(e)], n,
                      edgeVia_[static_cast<size_t>(e)]);
        }
    }
    if (last < 0)
        return false;

    // Back from the last portal: each step names the polygon it was walked in; the corridor
    // gains a polygon wherever that changes, and the end's polygon at the close.
    std::vector<int>& steps = corridor;
    // Crossing portals 5-8 and 8-9 from polygon 5 to 9 collects 8, 5, reversed to 5, 8, and closed
    // with 9. Consecutive portals walked in the same polygon repeat its number, which std::unique
    // removes because such repeats are adjacent.
    for (int p = last; p >= 0; p = parent_[static_cast<size_t>(p)])
        steps.push_back(parentVia_[static_cast<size_t>(p)]);
    std::reverse(steps.begin(), steps.end());
    steps.push_back(endPolygon);
    const auto kept = std::unique(steps.begin(), steps.end());
    steps.erase(kept, steps.end());
    // The limit applies to the cheapest corridor after the search; a dearer one with fewer
    // polygons is not tried. Clearing keeps the output empty whenever the result is false.
    if (static_cast<int>(steps.size()) > maxPolygons) {
        corridor.clear();
        return false;
    }
    return true;
}

}  // namespace engine
