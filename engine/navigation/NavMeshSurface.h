#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/navigation/NavMeshBuildSettings.h"

namespace engine {

class NavMeshData;
class NavMeshGeometry;

/// Bakes the navigation mesh of its scene, on request (BuildNavMesh) and, when bakeOnLoad is
/// set, as it wakes with the scene. Agents walk the mesh of the surface they stand on; a
/// re-bake during play moves them onto the new mesh.
class NavMeshSurface : public Behaviour {
    HS_OBJECT(NavMeshSurface, Behaviour)

    NavMeshSurface();
    ~NavMeshSurface() override;

    NavMeshBuildSettings settings() const;
    void SetSettings(const NavMeshBuildSettings& settings);
    /// Layers (bit per layer 0..31) whose objects count as geometry; default all.
    int layerMask() const { return layerMask_; }
    void SetLayerMask(int mask) { layerMask_ = mask; }
    /// Whether marked render meshes count as well as colliders.
    bool useRenderMeshes() const { return useRenderMeshes_; }
    bool bakeOnLoad() const { return bakeOnLoad_; }
    void SetBakeOnLoad(bool on) { bakeOnLoad_ = on; }

    /// Rebuilds from the scene as it is now (its static colliders, see NavMeshColliderSource);
    /// false (with an error log naming the surface) when the bake fails, in which case the
    /// previous mesh stays. Only the tiles that the changes since the last bake reach are baked
    /// again; when nothing changed the mesh stays as it is.
    bool BuildNavMesh();
    /// Rebuilds from `geometry` plus whatever the scene's sources add.
    bool BuildNavMesh(const NavMeshGeometry& geometry);
    /// Drops the mesh; agents on it stop.
    void RemoveData();
    const NavMeshData* navMeshData() const { return data_.get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float agentRadius_ = 0.5f;
    float agentHeight_ = 2.0f;
    float agentClimb_ = 0.4f;
    float agentSlope_ = 45.0f;
    float voxelSize_ = 0.0f;
    float minRegionArea_ = 2.0f;
    // A piece of furniture and the border about it reach one to four tiles of this side.
    float tileSize_ = 6.4f;
    int layerMask_ = -1;
    bool useRenderMeshes_ = false;
    bool bakeOnLoad_ = false;
    std::unique_ptr<NavMeshData> data_;
};

}  // namespace engine
