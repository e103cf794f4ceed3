/*
 * Bakes scene geometry into navigation data that this surface owns, and tells the navigation
 * system when that data or the surface's availability changes. A bake gathers triangles through
 * NavMeshSources, builds into a local pointer and replaces data_ only on success. The system finds
 * affected agents by comparing mesh pointers, so old data has to stay alive until MeshReplaced
 * returns.
 */
#include "engine/navigation/NavMeshSurface.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavMeshSources.h"
#include "engine/navigation/NavigationSystem.h"

namespace engine {

// BuildNavMesh is overloaded, so the cast picks the version without arguments.
HS_DEFINE(NavMeshSurface, "NavMeshSurface") {
    c.Field("agentRadius", &NavMeshSurface::_agentRadius)
        .Field("agentHeight", &NavMeshSurface::_agentHeight)
        .Field("agentClimb", &NavMeshSurface::_agentClimb)
        .Field("agentSlope", &NavMeshSurface::_agentSlope)
        .Field("voxelSize", &NavMeshSurface::_voxelSize)
        .Field("minRegionArea", &NavMeshSurface::_minRegionArea)
        .Field("layerMask", &NavMeshSurface::_layerMask)
        .Field("useRenderMeshes", &NavMeshSurface::_useRenderMeshes)
        .Field("bakeOnLoad", &NavMeshSurface::_bakeOnLoad)
        .Method("BuildNavMesh",
                static_cast<bool (NavMeshSurface::*)()>(&NavMeshSurface::BuildNavMesh));
}

// Constructor and destructor are defined here because deleting data_ needs the complete
// NavMeshData type, which the header only declares.
NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

NavMeshBuildSettings NavMeshSurface::settings() const {
    NavMeshBuildSettings s;
    s.agentRadius = _agentRadius;
    s.agentHeight = _agentHeight;
    s.agentClimb = _agentClimb;
    s.agentSlope = _agentSlope;
    s.voxelSize = _voxelSize;
    s.minRegionArea = _minRegionArea;
    return s;
}

// Mirrors settings(): a new build setting has to be copied in both. The current mesh is unaffected
// until the next bake.
void NavMeshSurface::SetSettings(const NavMeshBuildSettings& s) {
    _agentRadius = s.agentRadius;
    _agentHeight = s.agentHeight;
    _agentClimb = s.agentClimb;
    _agentSlope = s.agentSlope;
    _voxelSize = s.voxelSize;
    _minRegionArea = s.minRegionArea;
}

bool NavMeshSurface::BuildNavMesh() {
    return BuildNavMesh(NavMeshGeometry{});
}

bool NavMeshSurface::BuildNavMesh(const NavMeshGeometry& extra) {
    std::unique_ptr<NavMeshData> baked;
    try {
        // A copy, since the collectors add to it and the caller's geometry is const.
        NavMeshGeometry geometry = extra;
        if (Scene* scene = gameObject()->scene())
            NavMeshSources::Collect(*scene, *this, geometry);
        baked = NavMeshData::Build(geometry, settings());
    } catch (const std::exception& e) {
        Log::Error("NavMeshSurface on '" + gameObject()->name() + "': " + e.what());
        return false;
    }
    // An empty mesh still counts as a successful bake: it replaces the old one and the result is
    // true.
    if (baked->polygonCount() == 0) {
        Log::Warning("NavMeshSurface on '" + gameObject()->name() + "': nothing walkable to bake");
    }
    // Holds the old mesh until the function returns, while agents are moved off it.
    std::unique_ptr<NavMeshData> old = std::move(data_);
    data_ = std::move(baked);
    // A disabled surface just stores the mesh; OnEnable announces it later.
    if (isActiveAndEnabled()) {
        NavigationSystem& system = Runtime::Current().GetOrAdd<NavigationSystem>();
        system.AddSurface(this);
        system.MeshReplaced(old.get(), data_.get());
        if (old == nullptr)
            system.MeshReplaced(nullptr, nullptr);  // agents waiting for a mesh
    }
    return true;
}

void NavMeshSurface::RemoveData() {
    // data_ is emptied before the call, so agents looking for a replacement through MeshAt cannot
    // get this mesh again.
    std::unique_ptr<NavMeshData> old = std::move(data_);
    if (old && Runtime::exists())
        Runtime::Current().GetOrAdd<NavigationSystem>().MeshReplaced(old.get(), nullptr);
}

void NavMeshSurface::Awake() {
    if (_bakeOnLoad)
        BuildNavMesh();
}

void NavMeshSurface::OnEnable() {
    NavigationSystem& system = Runtime::Current().GetOrAdd<NavigationSystem>();
    system.AddSurface(this);
    // Two nulls make every agent choose its mesh again by position, as this one may now be the
    // nearest.
    if (data_)
        system.MeshReplaced(nullptr, nullptr);
}

void NavMeshSurface::OnDisable() {
    if (!Runtime::exists())
        return;
    NavigationSystem& system = Runtime::Current().GetOrAdd<NavigationSystem>();
    // Unlisted before the agents are moved, so MeshAt cannot hand them this mesh. The data itself
    // is kept for the next OnEnable.
    system.RemoveSurface(this);
    if (data_)
        system.MeshReplaced(data_.get(), nullptr);
}

}  // namespace engine
