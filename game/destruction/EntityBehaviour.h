#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"

class EntityStats;

// Something that can be hit and can die, on the same object as its EntityStats. It learns of
// hits and of its death through its own record, and may track one target entity.
class EntityBehaviour : public engine::Behaviour {
    HS_OBJECT(EntityBehaviour, engine::Behaviour)

    // Only subclasses exist.
    ~EntityBehaviour() override = 0;

    // A new target was set.
    engine::Event<> OnTargetAppear;
    // ResetTarget ran.
    engine::Event<> OnTargetDisappear;

    // The health record of this object, taken at the creation call.
    EntityStats* Stats() const { return _stats.get(); }
    // The target while TargetExist, else null.
    EntityBehaviour* Target() const;
    // The target is alive (present, health above 0) and active in the hierarchy. Tested on
    // every read: a target is never cleared when it dies or goes inactive.
    bool TargetExist() const;

    void Awake() override;

    // The entity on `target` (null clears the target silently); ignored for null and for this
    // entity's own object.
    virtual void SetTarget(engine::GameObject* target);
    // Null clears silently; this entity itself or the current target changes nothing.
    virtual void SetTarget(EntityBehaviour* target);
    virtual void ResetTarget();

    // Entities with a collider overlapping the sphere on the layers of `mask` (triggers
    // included), once each, in the order the query returns their colliders.
    static std::vector<EntityBehaviour*> GetEnemiesAround(const engine::Vector3& centre,
                                                          float radius, int mask);
    // The entity nearest to startPoint on the ground plane; ties keep the earlier one.
    static EntityBehaviour* GetNearestEnemy(const std::vector<EntityBehaviour*>& enemies,
                                            const engine::Vector3& startPoint);
    // `direction` in the frame of `target`'s heading, normalised and rounded to 3 decimals.
    static engine::Vector3 GetAnimatorMovementDirection(const engine::Transform* target,
                                                        const engine::Vector3& direction,
                                                        float speed);
    // Animator blend value: up to 0.7 at walking speed, 0.5..1 up to running speed.
    static float GetAnimatorMovementParam(float walkingSpeed, float runningSpeed, float speed);

protected:
    // Base: moves this object to layer 0, out of every layer-masked search.
    virtual void HandleDeath(EntityStats* stats);
    virtual void HandleDamageTaken(EntityStats* stats);
    void SetStats(EntityStats* stats);

    engine::Ref<EntityBehaviour> _target;

private:
    engine::Ref<EntityStats> _stats;
};
