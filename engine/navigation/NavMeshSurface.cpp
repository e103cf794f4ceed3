/*
 * Bakes a scene's geometry into a navigation mesh and hands it to the NavigationSystem, which
 * moves agents from the old mesh to the new. A bake may also run while the surface is disabled:
 * the mesh is then only stored, and OnEnable announces it. The surface owns the mesh through data_
 * while the system is passed raw pointers, so a replacement is reported before the old mesh is
 * freed.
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

HS_DEFINE(NavMeshSurface, "NavMeshSurface") {
    c.Field("agentRadius", &NavMeshSurface::agentRadius_)
        .Field("agentHeight", &NavMeshSurface::agentHeight_)
        .Field("agentClimb", &NavMeshSurface::agentClimb_)
        .Field("agentSlope", &NavMeshSurface::agentSlope_)
        .Field("voxelSize", &NavMeshSurface::voxelSize_)
        .Field("minRegionArea", &NavMeshSurface::minRegionArea_)
        .Field("tileSize", &NavMeshSurface::tileSize_)
        .Field("layerMask", &NavMeshSurface::layerMask_)
        .Field("useRenderMeshes", &NavMeshSurface::useRenderMeshes_)
        .Field("bakeOnLoad", &NavMeshSurface::bakeOnLoad_)
        .Method("BuildNavMesh",
                static_cast<bool (NavMeshSurface::*)()>(&NavMeshSurface::BuildNavMesh));
}

NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

NavMeshBuildSettings NavMeshSurface::settings() const {
    NavMeshBuildSettings s;
    s.agentRadius = agentRadius_;
    s.agentHeight = agentHeight_;
    s.agentClimb = agentClimb_;
    s.agentSlope = agentSlope_;
    s.voxelSize = voxelSize_;
    s.minRegionArea = minRegionArea_;
    s.tileSize = tileSize_;
    return s;
}

// Copies values only; the current mesh stays until the next BuildNavMesh compares it against them.
// The layer mask and the render mesh switch are not part of these settings and keep their values.
void NavMeshSurface::SetSettings(const NavMeshBuildSettings& s) {
    agentRadius_ = s.agentRadius;
    agentHeight_ = s.agentHeight;
    agentClimb_ = s.agentClimb;
    agentSlope_ = s.agentSlope;
    voxelSize_ = s.voxelSize;
    minRegionArea_ = s.minRegionArea;
    tileSize_ = s.tileSize;
}

bool NavMeshSurface::BuildNavMesh() {
    return BuildNavMesh(NavMeshGeometry{});
}

bool NavMeshSurface::BuildNavMesh(const NavMeshGeometry& extra) {
    std::unique_ptr<NavMeshData> baked;
    try {
        // A copy, because Collect adds the scene's sources to it; an object without a scene bakes
        // from `extra` alone.
        NavMeshGeometry geometry = extra;
        if (Scene* scene = gameObject()->scene())
            NavMeshSources::Collect(*scene, *this, geometry);
        // What was taken away or added may lie outside what the mesh was baked from (a piece
        // on a layer it ignores, a moving body): then there is nothing to do.
        if (data_ != nullptr && data_->BakedFrom(geometry, settings()))
            return true;
        // The result stays in a local until the bake has succeeded, so an exception leaves data_
        // as it was.
        baked = data_ != nullptr ? NavMeshData::Rebuild(*data_, geometry, settings())
                                 : NavMeshData::Build(geometry, settings());
    } catch (const std::exception& e) {
        Log::Error("NavMeshSurface on '" + gameObject()->name() + "': " + e.what());
        return false;
    }
    // An empty mesh is no failure: it still replaces the old one and the call returns true.
    if (baked->polygonCount() == 0) {
        Log::Warning("NavMeshSurface on '" + gameObject()->name() + "': nothing walkable to bake");
    }
    // `old` keeps the previous mesh alive to the end of the function, since the system is given
    // its address below.
    std::unique_ptr<NavMeshData> old = std::move(data_);
    data_ = std::move(baked);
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
    // data_ is emptied first, so navMeshData() is already null when the system is told.
    std::unique_ptr<NavMeshData> old = std::move(data_);
    if (old && Runtime::exists())
        Runtime::Current().GetOrAdd<NavigationSystem>().MeshReplaced(old.get(), nullptr);
}

void NavMeshSurface::Awake() {
    if (bakeOnLoad_)
        BuildNavMesh();
}

void NavMeshSurface::OnEnable() {
    NavigationSystem& system = Runtime::Current().GetOrAdd<NavigationSystem>();
    system.AddSurface(this);
    if (data_)
        system.MeshReplaced(nullptr, nullptr);
}

void NavMeshSurface::OnDisable() {
    if (!Runtime::exists())
        return;
    NavigationSystem& system = Runtime::Current().GetOrAdd<NavigationSystem>();
    // Unregistered first, so that agents looking for another mesh do not find this surface again.
    // data_ is kept, so enabling again needs no new bake.
    system.RemoveSurface(this);
    if (data_)
        system.MeshReplaced(data_.get(), nullptr);
}

}  // namespace engine
