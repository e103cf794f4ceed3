#pragma once

#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/math/Vector3.h"

namespace engine {

class NavMeshAgent;
class NavMeshData;
class NavMeshSurface;

/// The baked surfaces and the agents walking them. Agents move once a frame with that frame's
/// game time step, after behaviours' Update (a destination set there counts in the same frame).
class NavigationSystem : public Subsystem {
public:
    void AddSurface(NavMeshSurface* surface);
    void RemoveSurface(NavMeshSurface* surface);
    /// Agents on `before` go onto `after` (null: whichever mesh is under them, if any).
    void MeshReplaced(const NavMeshData* before, const NavMeshData* after);
    void AddAgent(NavMeshAgent* agent);
    void RemoveAgent(NavMeshAgent* agent);

    /// The mesh of an enabled surface nearest to `point` within the agent search box, or null.
    const NavMeshData* MeshAt(const Vector3& point) const;
    const std::vector<NavMeshSurface*>& surfaces() const { return surfaces_; }

    void AfterUpdate() override;
    void Advance(float deltaTime);

private:
    std::vector<NavMeshSurface*> surfaces_;
    std::vector<NavMeshAgent*> agents_;
    bool agentsDirty_ = false;
};

}  // namespace engine
