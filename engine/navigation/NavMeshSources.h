#pragma once

#include <functional>

namespace engine {

class NavMeshGeometry;
class NavMeshSurface;
class Scene;

/// Where a surface's bake finds its geometry. The navigation module gathers the static
/// colliders; a rendering module may add marked render meshes. Each collector adds the world
/// space triangles of the objects of `scene` it knows, honouring the surface's settings
/// (layer mask, whether render meshes count).
class NavMeshSources {
public:
    using Collector =
        std::function<void(Scene& scene, const NavMeshSurface& surface, NavMeshGeometry& out)>;
    static void Add(Collector collector);
    static void Collect(Scene& scene, const NavMeshSurface& surface, NavMeshGeometry& out);
};

}  // namespace engine
