#pragma once

namespace engine {

class NavMeshGeometry;
class NavMeshSurface;
class Scene;

/// Feeds bakes with the static colliders of the surface's scene: enabled, solid (not trigger)
/// box, sphere, capsule and mesh colliders on active objects whose layer is in the surface's
/// mask, and that stand still: without a rigid body, or moving with a kinematic one. Shapes
/// are placed and scaled as physics places them; a mesh collider gives its shared mesh's
/// triangles (a convex one too, as they are). Registered with NavMeshSources at load.
class NavMeshColliderSource {
public:
    NavMeshColliderSource() = delete;
    /// Adds those colliders' world-space triangles to `out`. Throws std::invalid_argument
    /// naming the object when a shared mesh's triangles index past its vertices.
    static void Collect(Scene& scene, const NavMeshSurface& surface, NavMeshGeometry& out);
};

}  // namespace engine
