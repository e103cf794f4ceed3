/*
 * Keeps one process-wide list of collectors and runs them in the order they were added, each
 * adding to the same geometry.
 */
#include "engine/navigation/NavMeshSources.h"

#include <vector>

namespace engine {

namespace {
std::vector<NavMeshSources::Collector>& Collectors() {
    // Created on first use, so Add also works during static initialisation.
    static std::vector<NavMeshSources::Collector> collectors;
    return collectors;
}
}  // namespace

void NavMeshSources::Add(Collector collector) {
    Collectors().push_back(std::move(collector));
}

void NavMeshSources::Collect(Scene& scene, const NavMeshSurface& surface, NavMeshGeometry& out) {
    for (const auto& collect : Collectors())
        collect(scene, surface, out);
}

}  // namespace engine
