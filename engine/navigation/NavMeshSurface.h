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
    int layerMask() const { return _layerMask; }
    void SetLayerMask(int mask) { _layerMask = mask; }
    /// Whether marked render meshes count as well as colliders.
    bool useRenderMeshes() const { return _useRenderMeshes; }
    bool bakeOnLoad() const { return _bakeOnLoad; }
    void SetBakeOnLoad(bool on) { _bakeOnLoad = on; }

    /// Rebuilds from the scene as it is now (its static colliders, see NavMeshColliderSource);
    /// false (with an error log naming the surface) when the bake fails, in which case the
    /// previous mesh stays.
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
    float _agentRadius = 0.5f;
    float _agentHeight = 2.0f;
    float _agentClimb = 0.4f;
    float _agentSlope = 45.0f;
    float _voxelSize = 0.0f;
    float _minRegionArea = 2.0f;
    int _layerMask = -1;
    bool _useRenderMeshes = false;
    bool _bakeOnLoad = false;
    std::unique_ptr<NavMeshData> data_;
};

}  // namespace engine
