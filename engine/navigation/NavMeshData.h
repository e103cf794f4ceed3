#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/math/Vector3.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine {

class NavMeshGeometry;

/// A spot on a navigation mesh: a point and the polygon it lies on (0 = none).
struct NavMeshLocation {
    Vector3 position;
    uint64_t polygon = 0;
    bool valid() const { return polygon != 0; }
};

/// A baked navigation mesh and its queries. Immutable once built; re-baking makes a new one.
class NavMeshData {
public:
    /// Bakes `geometry` with `settings`. Throws std::invalid_argument naming the bad setting or
    /// std::runtime_error when the build itself fails. Geometry without walkable ground gives
    /// an empty mesh (polygonCount() == 0) on which every query fails.
    static std::unique_ptr<NavMeshData> Build(const NavMeshGeometry& geometry,
                                              const NavMeshBuildSettings& settings);
    /// The same mesh as Build(geometry, settings), made from `previous` where it can: with the
    /// same tiled settings and tile grid, only the tiles that an added or removed triangle
    /// reaches are baked again and the others are taken over. Throws as Build does.
    static std::unique_ptr<NavMeshData> Rebuild(const NavMeshData& previous,
                                                const NavMeshGeometry& geometry,
                                                const NavMeshBuildSettings& settings);
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    const NavMeshBuildSettings& settings() const;
    int polygonCount() const;
    /// Whether this mesh was baked from exactly `geometry` with `settings`.
    bool BakedFrom(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings) const;
    /// Tiles of the grid (walkable or not), and how many of them this mesh baked itself rather
    /// than took over from the mesh it was rebuilt from.
    int tileCount() const;
    int bakedTileCount() const;

    /// Straightened path from `from` to `to`. Returns false (status PathInvalid, no corners)
    /// when either end is too far off the mesh; an unreachable destination gives a partial path
    /// to the closest reachable point.
    bool CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) const;
    /// Nearest point on the mesh within `maxDistance` metres of `point`.
    bool SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance) const;
    /// A random point on the mesh connected to the spot nearest `center`, within about
    /// `radius` metres of it; `random01` draws numbers in [0, 1). False when `center` is off
    /// the mesh.
    bool RandomPoint(const Vector3& center, float radius, const std::function<float()>& random01,
                     Vector3& result) const;

    /// Finds the spot under or nearest to `point` within the agent-sized search box.
    NavMeshLocation Locate(const Vector3& point) const;
    /// Slides from `from` toward `target` along the mesh surface, stopping at walls; the height
    /// follows the ground. An invalid `from` stays invalid.
    NavMeshLocation MoveAlongSurface(const NavMeshLocation& from, const Vector3& target) const;

private:
    struct Impl;
    explicit NavMeshData(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
