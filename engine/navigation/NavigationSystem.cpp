/*
 * Assigns agents to the meshes of the registered surfaces and ticks them after each update. Both
 * lists hold plain pointers that are not owned, so surfaces and agents must be removed before they
 * are destroyed. Between RemoveAgent and the end of the next Advance, agents_ can contain nulls,
 * which each loop over it has to skip.
 */
#include "engine/navigation/NavigationSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshSurface.h"

namespace engine {

void NavigationSystem::AddSurface(NavMeshSurface* surface) {
    if (std::find(surfaces_.begin(), surfaces_.end(), surface) == surfaces_.end())
        surfaces_.push_back(surface);
}

void NavigationSystem::RemoveSurface(NavMeshSurface* surface) {
    surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), surface), surfaces_.end());
}

void NavigationSystem::MeshReplaced(const NavMeshData* before, const NavMeshData* after) {
    for (NavMeshAgent* agent : agents_) {
        if (agent == nullptr)
            continue;
        // A null `before` matches every agent, whatever mesh it is on.
        if (before == nullptr || agent->steering().mesh() == before) {
            agent->PutOnMesh(after != nullptr ? after : MeshAt(agent->steering().position()));
        }
    }
}

void NavigationSystem::AddAgent(NavMeshAgent* agent) {
    if (std::find(agents_.begin(), agents_.end(), agent) == agents_.end())
        agents_.push_back(agent);
}

void NavigationSystem::RemoveAgent(NavMeshAgent* agent) {
    auto it = std::find(agents_.begin(), agents_.end(), agent);
    if (it == agents_.end())
        return;
    *it = nullptr;  // compacted after the running pass, which may be iterating
    agentsDirty_ = true;
}

const NavMeshData* NavigationSystem::MeshAt(const Vector3& point) const {
    const NavMeshData* best = nullptr;
    float bestDistance = 0.0f;
    for (const NavMeshSurface* s : surfaces_) {
        const NavMeshData* data = s->navMeshData();
        if (data == nullptr)
            continue;
        const NavMeshLocation at = data->Locate(point);
        if (!at.valid())
            continue;
        // Squared distance is enough for comparing; on a tie the surface listed first wins.
        const float d = (at.position - point).sqrMagnitude();
        if (best == nullptr || d < bestDistance) {
            best = data;
            bestDistance = d;
        }
    }
    return best;
}

void NavigationSystem::AfterUpdate() {
    Advance(Time::deltaTime());
}

void NavigationSystem::Advance(float deltaTime) {
    // Fixed before the loop, so an agent added during a tick waits for the next pass. Indexing
    // stays valid if that addition reallocates the list, and removals only write nulls, so no
    // entry shifts.
    const size_t count = agents_.size();
    for (size_t i = 0; i < count; ++i)
        if (NavMeshAgent* agent = agents_[i])
            agent->Tick(deltaTime);
    if (agentsDirty_) {
        agents_.erase(std::remove(agents_.begin(), agents_.end(), nullptr), agents_.end());
        agentsDirty_ = false;
    }
}

}  // namespace engine
