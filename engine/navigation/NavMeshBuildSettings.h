#pragma once

namespace engine {

/// How a navigation mesh is voxelised: the walking agent's size and reach.
struct NavMeshBuildSettings {
    /// Agent radius in metres, > 0: the mesh keeps this far from walls and ledges.
    float agentRadius = 0.5f;
    /// Agent height in metres, > 0: lower openings are not walkable.
    float agentHeight = 2.0f;
    /// Highest step in metres, >= 0, that the agent walks up or down.
    float agentClimb = 0.4f;
    /// Steepest walkable slope in degrees, 0..90.
    float agentSlope = 45.0f;
    /// Horizontal voxel size in metres; 0 picks half of agentRadius. Smaller is finer and
    /// slower (time grows with the square of the inverse).
    float voxelSize = 0.0f;
    /// Islands smaller than this many square metres are dropped, >= 0.
    float minRegionArea = 2.0f;
    /// Side in metres of the square tiles the mesh is baked in, >= 0; 0 bakes one tile over
    /// everything. With tiles a re-bake builds again only the tiles a change reaches, at the
    /// cost of a border of about agentRadius + 3 voxels baked around each tile.
    float tileSize = 0.0f;

    bool operator==(const NavMeshBuildSettings&) const = default;
};

}  // namespace engine
