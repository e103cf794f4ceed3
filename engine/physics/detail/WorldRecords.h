#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ControllerShape.h"
#include "engine/physics/PhysicsBodyDesc.h"
#include "engine/physics/PhysicsId.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/detail/ShapeFactory.h"

// The bookkeeping behind PhysicsWorld's handles.
namespace engine::detail {

struct BodyRec;
struct ColliderRec;

/// What the pair filter and the contact tracker need to know about one Bullet collision object
/// (stored as its user pointer).
struct ObjectInfo {
    /// Layer bits of the colliders it holds.
    uint32_t group = 0;
    /// Layers those colliders collide with.
    uint32_t mask = 0;
    /// Body it belongs to (none for static colliders and controllers).
    BodyId body;
    /// A body or a controller: pairs need one on at least one side.
    bool hasBody = false;
    /// A non-kinematic body: solid pairs need one on at least one side.
    bool dynamic = false;
    bool trigger = false;
    /// Some collider it holds wants its contacts tracked.
    bool reports = true;
    /// A static trigger that has not moved since the last step: it cannot start or stop
    /// touching a sleeping body.
    bool settled = false;
    /// The collider, when the object holds exactly one.
    ColliderRec* single = nullptr;
    /// The body whose compound children are colliders (child index = contact index).
    BodyRec* compound = nullptr;

    static ObjectInfo* Of(const btCollisionObject* o) {
        return static_cast<ObjectInfo*>(o->getUserPointer());
    }
    /// The collider behind child `index` of this object's shape.
    ColliderRec* ColliderAt(int index) const;
    /// The collider a ray or sweep result names (compound children come as triangle index).
    template <class ShapeInfo>
    ColliderRec* ColliderHit(const ShapeInfo* shapeInfo) const {
        return ColliderAt(shapeInfo != nullptr ? shapeInfo->m_triangleIndex : -1);
    }
};

struct ColliderRec {
    ColliderId id;
    PhysicsShape shape;
    /// Pose and lossy scale of the collider's scene object.
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one;
    int layer = 0;
    /// Matrix row of the layer (kept for the child-shape filter, which has no world at hand).
    uint32_t collidesWith = ~0u;
    bool trigger = false;
    bool controller = false;
    /// Clamped; a collider with the default one leaves its contacts to Bullet's own combining,
    /// which gives the same values.
    PhysicsMaterial material;
    /// Its contacts are tracked into events.
    bool reports = true;
    ControllerShape controllerShape;
    /// Controllers: the last move ended standing on something.
    bool grounded = false;
    BodyId body;

    BuiltShape built;
    /// Own collision object when the collider is not a child of its body's shape.
    std::unique_ptr<btCollisionObject> object;
    ObjectInfo info;
    bool inWorld = false;
    /// Index among the body's shape children, -1 when it has its own object.
    int childIndex = -1;
    /// Shape frame relative to the body's scene object, and to its centre of mass.
    btTransform relative = btTransform::getIdentity();
    btTransform local = btTransform::getIdentity();
    /// Queued for its shape or placement to be rebuilt.
    bool dirty = false;
    bool shapeDirty = true;

    /// Part of its body's rigid shape (solid, convex and attached).
    bool isBodyPart() const {
        return body && !trigger && !controller && shape.type != PhysicsShape::Type::TriangleMesh;
    }
};

struct BodyRec {
    BodyId id;
    void* user = nullptr;
    PhysicsBodyDesc desc;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    ObjectInfo info;
    /// Attached colliders in creation order.
    std::vector<ColliderRec*> colliders;
    /// Children of the rigid shape: index = child index (a single direct shape has one).
    std::vector<ColliderRec*> parts;
    /// Centre of mass in the scene object's frame (world units).
    btVector3 com{0, 0, 0};
    bool inWorld = false;
    /// Queued for a rebuild.
    bool dirty = false;
    bool hasMoveTarget = false;
    btTransform moveTarget = btTransform::getIdentity();
    /// Some part has a material of its own: contacts go through the material callback.
    bool customMaterial = false;
    /// Radius of the sphere swept for it when it moves fast (half its thinnest collider's half
    /// extent); 0 without colliders.
    btScalar sweepRadius = 0;
    /// Frame of the centre of mass at the start of the last step.
    btTransform preStepFrame = btTransform::getIdentity();
    /// Awake at the start of the last step.
    bool wasActive = false;
    btVector3 preStepVelocity{0, 0, 0};

    /// Pose of the scene object.
    btTransform ObjectTransform() const {
        btTransform t = rb->getWorldTransform();
        t.setOrigin(t.getOrigin() - t.getBasis() * com);
        return t;
    }
    /// World frame of the centre of mass for a scene-object pose.
    btTransform MassFrame(const btTransform& object) const {
        return btTransform(object.getBasis(), object.getOrigin() + object.getBasis() * com);
    }
};

inline ColliderRec* ObjectInfo::ColliderAt(int index) const {
    if (compound != nullptr) {
        if (index >= 0 && index < static_cast<int>(compound->parts.size()))
            return compound->parts[index];
        return nullptr;
    }
    return single;
}

}  // namespace engine::detail
