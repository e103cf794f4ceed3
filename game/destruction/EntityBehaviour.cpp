/*
 * Links an entity to its EntityStats, holds its current target and offers helpers for finding
 * enemies and driving movement animation. Awake connects the damage and death events of the stats
 * to two handlers that derived classes can override. SetTarget and ResetTarget change _target and
 * raise events, while Target hands it out only as long as TargetExist holds.
 */
#include "game/destruction/EntityBehaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registration.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/destruction/EntityStats.h"
#include "game/level/GameLayers.h"
#include "game/level/Vector3Extension.h"

HS_DEFINE(EntityBehaviour, "EntityBehaviour") {
    c.Method("SetTarget", static_cast<void (EntityBehaviour::*)(engine::GameObject*)>(
                              &EntityBehaviour::SetTarget))
        .Method("ResetTarget", &EntityBehaviour::ResetTarget);
}

EntityBehaviour::~EntityBehaviour() = default;

EntityBehaviour* EntityBehaviour::Target() const {
    return TargetExist() ? _target.get() : nullptr;
}

// A target that dies or is deactivated stays in _target; it merely stops counting here, and no
// event is raised for it.
bool EntityBehaviour::TargetExist() const {
    const EntityBehaviour* target = _target.get();
    if (target == nullptr) {
        return false;
    }
    const EntityStats* stats = target->Stats();
    return stats != nullptr && stats->CurrentHealth() > 0.0f &&
           target->gameObject()->activeInHierarchy();
}

void EntityBehaviour::Awake() {
    EntityStats* stats = GetComponent<EntityStats>();
    if (stats == nullptr) {
        throw engine::NullReferenceError("'" + gameObject()->name() +
                                         "' has an entity but no EntityStats");
    }
    SetStats(stats);
    stats->OnDamageTaken.Add(this, &EntityBehaviour::HandleDamageTaken);
    stats->OnDied.Add(this, &EntityBehaviour::HandleDeath);
}

void EntityBehaviour::SetTarget(engine::GameObject* target) {
    if (!engine::IsAlive(target) || target == gameObject()) {
        return;
    }
    // An object without an EntityBehaviour yields null, so the overload below clears the current
    // target, while a dead object or the entity itself leaves it unchanged above.
    SetTarget(target->GetComponent<EntityBehaviour>());
}

void EntityBehaviour::SetTarget(EntityBehaviour* target) {
    // Clearing this way raises no OnTargetDisappear; that event comes from ResetTarget.
    if (!engine::IsAlive(target)) {
        _target = nullptr;
        return;
    }
    // Setting the stored target again raises no second OnTargetAppear.
    if (target == this || target == _target.get()) {
        return;
    }
    _target = target;
    OnTargetAppear.Invoke();
}

void EntityBehaviour::ResetTarget() {
    _target = nullptr;
    OnTargetDisappear.Invoke();
}

std::vector<EntityBehaviour*> EntityBehaviour::GetEnemiesAround(const engine::Vector3& centre,
                                                                float radius, int mask) {
    std::vector<EntityBehaviour*> found;
    for (engine::Collider* collider : engine::Physics::OverlapSphere(
             centre, radius, mask, engine::QueryTriggerInteraction::Collide)) {
        // Only the collider's own object is searched, so a collider on a child without the
        // component adds nothing.
        EntityBehaviour* entity = collider->gameObject()->GetComponent<EntityBehaviour>();
        // An object with several colliders can turn up once for each, and the search through the
        // results keeps its entity single.
        if (entity != nullptr && std::find(found.begin(), found.end(), entity) == found.end()) {
            found.push_back(entity);
        }
    }
    return found;
}

// Both points go through ExcludeY before they are compared. On a tie the earlier entry wins, and
// the result is null when the list is empty or holds no living entity.
EntityBehaviour* EntityBehaviour::GetNearestEnemy(const std::vector<EntityBehaviour*>& enemies,
                                                  const engine::Vector3& startPoint) {
    const engine::Vector3 start = Vector3Extension::ExcludeY(startPoint);
    EntityBehaviour* best = nullptr;
    float bestDistance = 0.0f;
    for (EntityBehaviour* enemy : enemies) {
        if (!engine::IsAlive(enemy)) {
            continue;
        }
        const float distance = engine::Vector3::Distance(
            Vector3Extension::ExcludeY(enemy->transform()->position()), start);
        if (best == nullptr || distance < bestDistance) {
            best = enemy;
            bestDistance = distance;
        }
    }
    return best;
}

// Turns a world direction into the target's own frame, with z as forward. Facing +x gives a = 90
// degrees, so moving along +x becomes x = 0 and z = 1, a plain forward step.
engine::Vector3 EntityBehaviour::GetAnimatorMovementDirection(const engine::Transform* target,
                                                              const engine::Vector3& direction,
                                                              float speed) {
    (void)speed;
    const engine::Vector3 forward = target->forward();
    double a =
        engine::Vector3::Angle(forward, engine::Vector3::forward) * engine::Mathf::Deg2RadDouble;
    // Angle has no sign, so the side is taken from forward.x: facing -x gives -90 degrees instead
    // of 90.
    if (forward.x < 0.0f) {
        a = -a;
    }
    const double x = direction.x * std::cos(a) - direction.z * std::sin(a);
    const double z = direction.x * std::sin(a) + direction.z * std::cos(a);
    const engine::Vector3 n =
        engine::Vector3(static_cast<float>(x), 0.0f, static_cast<float>(z)).normalized();
    // Three decimals, halves to even (nearbyint follows the default rounding mode).
    const auto round3 = [](float v) {
        return static_cast<float>(std::nearbyint(static_cast<double>(v) * 1000.0) / 1000.0);
    };
    return {round3(n.x), 0.0f, round3(n.z)};
}

// With walking speed 2 and running speed 4, speed 1 gives 0.35, 2 gives 0.7, 3 gives 0.875, and 4
// or more gives 1.
float EntityBehaviour::GetAnimatorMovementParam(float walkingSpeed, float runningSpeed,
                                                float speed) {
    // Tested first so that a standing entity whose walking speed is 0 does not divide zero by
    // zero.
    if (speed == 0.0f) {
        return 0.0f;
    }
    if (speed <= walkingSpeed) {
        return speed * 0.7f / walkingSpeed;
    }
    if (speed <= runningSpeed) {
        return speed * 0.5f / runningSpeed + 0.5f;
    }
    return 1.0f;
}

// The new layer takes the dead object out of GetEnemiesAround searches whose mask leaves that
// layer out. BreakableObject calls this before it reports its own death.
void EntityBehaviour::HandleDeath(EntityStats* stats) {
    (void)stats;
    gameObject()->SetLayer(GameLayers::Default);
}

// Does nothing by default. The subscription in Awake still reaches an override, because a pointer
// to a virtual method dispatches on the actual object.
void EntityBehaviour::HandleDamageTaken(EntityStats* stats) {
    (void)stats;
}

void EntityBehaviour::SetStats(EntityStats* stats) {
    _stats = stats;
}
