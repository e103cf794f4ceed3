#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

/// The walkable polygons of a baked mesh as a graph of the portals (shared edges) between them,
/// searched with A* under landmark lower bounds. A path's cost is the length of the line
/// through the middles of the portals it crosses. Exact distances from a few far-apart
/// landmarks bound the remaining cost far tighter than the straight line does, so a search
/// that must go the long way round (to the stairs and back) stays near its own corridor
/// instead of flooding the house.
class NavMeshPortalGraph {
public:
    /// The edge that polygons `a` and `b` share, and its middle.
    struct Portal {
        int a = 0;
        int b = 0;
        Vector3 middle;
    };

    NavMeshPortalGraph() = default;
    /// `polygonCount` polygons numbered from 0; each portal joins two of them.
    NavMeshPortalGraph(int polygonCount, const std::vector<Portal>& portals);

    /// Whether a walk leads from polygon `a` to polygon `b`.
    bool Connected(int a, int b) const;
    /// The shortest corridor of polygons from `start` (in `startPolygon`) to `end` (in
    /// `endPolygon`), both included, into `corridor`. False when they are not connected or the
    /// corridor would hold more than `maxPolygons`.
    bool FindCorridor(int startPolygon, const Vector3& start, int endPolygon, const Vector3& end,
                      int maxPolygons, std::vector<int>& corridor) const;

    int landmarkCount() const { return landmarks_; }

private:
    // Sixteen rather than eight: a tiled mesh's longest searches take a fifth less time.
    static constexpr int kMaxLandmarks = 16;

    void PickLandmarks();
    void Distances(int from, float* out) const;
    float LowerBound(int portal, const float* toEnd, const Vector3& end) const;

    int polygons_ = 0;
    std::vector<Portal> portals_;
    // Per polygon (first_[p] .. first_[p + 1]): the portals on its boundary.
    std::vector<int> polygonFirst_;
    std::vector<int> polygonPortals_;
    // Per portal (edgeFirst_[i] .. edgeFirst_[i + 1]): the portals reached across one of its
    // two polygons, that polygon, and the distance between the middles.
    std::vector<int> edgeFirst_;
    std::vector<int> edgeTo_;
    std::vector<int> edgeVia_;
    std::vector<float> edgeCost_;
    std::vector<int> component_;
    std::vector<int> componentSize_;
    int landmarks_ = 0;
    // landmarks_ rows of one distance per portal; infinity where the landmark is not reached.
    std::vector<float> landmarkDistance_;

    // Search state, reused by each query; a portal's entries count only when its stamp is the
    // query's.
    mutable std::vector<uint32_t> stamp_;
    mutable std::vector<float> cost_;
    mutable std::vector<int> parent_;
    mutable std::vector<int> parentVia_;
    mutable std::vector<uint8_t> closed_;
    mutable std::vector<std::pair<float, int>> open_;
    mutable uint32_t query_ = 0;
};

}  // namespace engine
