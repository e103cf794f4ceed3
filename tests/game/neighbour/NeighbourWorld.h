#pragma once
// A level scene of hs_test::LevelWorld with a floor, a navigation mesh baked at load, a route of
// waypoints, the state-machine neighbour with his sensor and agent, and a target entity.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/destruction/EntityBehaviour.h"
#include "game/destruction/EntityStats.h"
#include "game/level/GameEvent.h"
#include "game/level/GameEventListener.h"
#include "game/neighbour/AISensor.h"
#include "game/neighbour/NeighborPrototypeBehaviour.h"
#include "game/neighbour/WaypointContainer.h"
#include "tests/game/level/LevelWorld.h"

namespace hs_test {

// Counts the raises of one channel.
struct ChannelCount {
    New_Logic::Events::GameEvent channel;
    int raised = 0;

    // A listener in the scene being built.
    void ListenIn(engine::Scene& scene, const std::string& name) {
        auto* listener = engine::GameObject::CreateIn(scene, name)
                             ->AddComponent<New_Logic::Events::GameEventListener>();
        listener->Event = &channel;
        listener->Response.AddListener([this] { ++raised; });
    }
};

// Runs a callback at the start of every frame tick (it sits first in the scene).
class FrameHook : public engine::Behaviour {
    HS_OBJECT(FrameHook, engine::Behaviour)
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) {
            onUpdate();
        }
    }
};

struct NeighbourSpec {
    std::vector<engine::Vector3> waypoints{{-6, 0, 6}, {6, 0, 6}, {6, 0, -6}};
    bool withContainer = true;
    engine::Vector3 neighbourAt{0, 0, 0};
    engine::Vector3 targetAt{0, 0, -12};
    float speed = 3.5f;
};

// The neighbour's world; the target is whatever entity class the test names.
template <class TargetEntity>
class NeighbourWorld {
public:
    static constexpr int kPlayerLayer = 8;
    static constexpr float kDt = LevelWorld::kDt;

    explicit NeighbourWorld(NeighbourSpec spec = {}) : spec_(std::move(spec)) {
        world.extraContent = [this](int, engine::Scene& scene) { Build(scene); };
    }

    // Loads the level and runs its first two frames.
    void Open() {
        world.Open(1);
        level = Quillfence::GameMeta::Level::CurrentLevel.get();
    }

    void Step(int frames = 1) { world.rt.StepFrames(frames, kDt); }
    // Steps until `done` (at most `frames`); true when it happened.
    bool StepUntil(const std::function<bool()>& done, int frames) {
        return world.rt.StepUntil(done, frames, kDt);
    }

    New_Logic::Entity::AI::AIState State() const { return neighbour->CurrentState(); }
    // Puts the target at a place in plain sight of the neighbour (ahead of him) or far behind.
    void ShowTarget(float ahead = 4.0f) {
        const engine::Transform& t = *neighbour->transform();
        target->transform()->SetPosition(t.position() + t.forward() * ahead);
    }
    void HideTarget() {
        const engine::Transform& t = *neighbour->transform();
        target->transform()->SetPosition(t.position() - t.forward() * 12.0f);
    }
    void WinLevel() { world.Current().recorder->OnBrokeAll.Invoke(); }

    LevelWorld world;
    Quillfence::GameMeta::Level* level = nullptr;
    FrameHook* hook = nullptr;
    New_Logic::Entity::AI::NeighborPrototypeBehaviour* neighbour = nullptr;
    New_Logic::Entity::AI::AISensor* sensor = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    WaypointContainer* route = nullptr;
    TargetEntity* target = nullptr;
    ChannelCount detected, lost, patrol, hit;

private:
    void Build(engine::Scene& scene) {
        using engine::GameObject;
        hook = GameObject::CreateIn(scene, "Hook")->AddComponent<FrameHook>();

        GameObject* floor = GameObject::CreateIn(scene, "Floor");
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
        auto* surface =
            GameObject::CreateIn(scene, "NavMesh")->AddComponent<engine::NavMeshSurface>();
        SetField(surface, "bakeOnLoad", true);
        SetField(surface, "layerMask", 1);

        if (spec_.withContainer) {
            GameObject* routeObject = GameObject::CreateIn(scene, "Route");
            for (size_t i = 0; i < spec_.waypoints.size(); ++i) {
                GameObject::CreateIn(scene, "Waypoint" + std::to_string(i),
                                     routeObject->transform())
                    ->transform()
                    ->SetPosition(spec_.waypoints[i]);
            }
            route = routeObject->AddComponent<WaypointContainer>();
        }

        detected.ListenIn(scene, "Detected");
        lost.ListenIn(scene, "Lost");
        patrol.ListenIn(scene, "Patrol");
        hit.ListenIn(scene, "Hit");

        GameObject* npc = GameObject::CreateIn(scene, "Neighbour");
        npc->transform()->SetPosition(spec_.neighbourAt);
        sensor = npc->AddComponent<New_Logic::Entity::AI::AISensor>();
        SetField(sensor, "scanLayers", 1 << kPlayerLayer);
        agent = npc->AddComponent<engine::NavMeshAgent>();
        agent->SetSpeed(spec_.speed);
        agent->SetStoppingDistance(0.0f);
        neighbour = npc->AddComponent<New_Logic::Entity::AI::NeighborPrototypeBehaviour>();
        SetField(neighbour, "_waypointContainer", RefTo(route));
        SetField(neighbour, "_onPlayerDetected", RefTo(&detected.channel));
        SetField(neighbour, "_onPlayerLost", RefTo(&lost.channel));
        SetField(neighbour, "_onReturnPatrol", RefTo(&patrol.channel));
        SetField(neighbour, "_onHitPlayer", RefTo(&hit.channel));

        GameObject* player = GameObject::CreateIn(scene, "Player");
        player->SetLayer(kPlayerLayer);
        player->transform()->SetPosition(spec_.targetAt);
        player->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
        player->AddComponent<EntityStats>();
        target = player->AddComponent<TargetEntity>();
    }

    NeighbourSpec spec_;
};

}  // namespace hs_test
