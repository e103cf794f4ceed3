/*
 * Wraps a Bullet world behind handles for bodies, colliders and controllers. Most setters change a
 * record and put it on a dirty list; Flush later builds shapes and Bullet objects from the
 * records, colliders before bodies, and runs ahead of steps, queries and calls that need finished
 * shapes or masses. Solid parts of a body share its rigid body's shape, while other colliders have
 * a collision object of their own that SyncAttached carries along. Step applies move targets,
 * simulates, sweeps, lists the moved bodies and turns Bullet's manifolds into sorted touches, from
 * which the tracker makes events. Bullet holds raw pointers into records and shapes, so a shape
 * must be released before it is replaced.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/CharacterMotor.h"
#include "engine/physics/detail/ContinuousSweep.h"
#include "engine/physics/detail/DebugLineCollector.h"
#include "engine/physics/detail/QueryRunner.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

using detail::BodyRec;
using detail::ColliderRec;
using detail::FromBt;
using detail::ObjectInfo;
using detail::ToBt;

namespace {

// Bullet's own combining (the product) of the default material.
const PhysicsMaterial kDefaultMaterial{};

// The tolerance is relative above 1 and absolute below it: a component of 10 may drift by 0.001,
// one of 0.5 by 0.0001.
bool ScaleChanged(const Vector3& a, const Vector3& b) {
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a[i] - b[i]) > 1e-4f * std::max(1.0f, std::fabs(a[i])))
            return true;
    return false;
}

// Callers run this before changing a record, so a throw leaves the world as it was. The range also
// keeps the shifts by layer within 32 bits.
void CheckLayer(int layer) {
    if (layer < 0 || layer >= LayerCollisionMatrix::kLayers)
        throw std::out_of_range("physics: layer " + std::to_string(layer) + " is outside 0..31");
}

// A mesh shape that has no mesh yet is let through.
void CheckMesh(const PhysicsShape& shape) {
    if (shape.isMesh() && shape.mesh)
        detail::ShapeFactory::Validate(*shape.mesh);
}

// Per-step factor for a damping given per second: v *= 1 / (1 + drag * dt) each step, written
// as Bullet's (1 - d)^dt.
btScalar DampingFor(float drag, float dt) {
    // Written as negated comparisons so that NaN also gives no damping.
    if (!(drag > 0.0f) || !(dt > 0.0f))
        return 0;
    // Solves (1 - d)^dt = 1 / (1 + drag * dt) for d. With drag 1 and dt 0.02 the step factor is 1
    // / 1.02, about 0.98, and d is 1 - 1.02^-50, about 0.63.
    return 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt);
}

// Bit for bit: the engine's vector equality is approximate.
bool Exactly(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Everything of two shapes but where they sit in their object.
bool SameGeometry(const PhysicsShape& a, const PhysicsShape& b) {
    return a.type == b.type && Exactly(a.size, b.size) && a.radius == b.radius &&
           a.height == b.height && a.direction == b.direction && a.mesh == b.mesh;
}

bool IsIdentity(const btTransform& t) {
    return detail::NearlyEqual(t, btTransform::getIdentity(), 1e-6f);
}

// A new record on `layer`, kept by the world; the caller gives it its shape and pose, then
// marks it.
ColliderRec& AddColliderRecord(PhysicsWorld::Impl& w, int layer, bool isTrigger) {
    ColliderRec& rec = w.colliders.Add();
    rec.layer = layer;
    rec.collidesWith = w.settings.layerCollisionMatrix.mask(layer);
    rec.trigger = isTrigger;
    return rec;
}

// Gives texts such as 3#2, index then generation, which tells a stale handle from the current one
// in the same slot.
template <class Kind>
std::string HandleText(PhysicsId<Kind> id) {
    return std::to_string(id.index()) + "#" + std::to_string(id.generation());
}

// What a force mode hands Bullet: the vector, times the mass for the mass-free modes, and
// whether it acts at once (impulse) or over the step (force).
struct ModeForce {
    btVector3 amount;
    bool impulse;
};

// Kinematic bodies keep their velocity, frozen axes stay still and a push wakes the body.
void SetBodyVelocity(BodyRec& b, const Vector3& v, bool angular) {
    if (b.desc.isKinematic)
        return;
    btRigidBody& rb = *b.rb;
    // The factors are 0 on frozen axes, so those components are dropped before Bullet sees them.
    if (angular)
        rb.setAngularVelocity(ToBt(v) * rb.getAngularFactor());
    else
        rb.setLinearVelocity(ToBt(v) * rb.getLinearFactor());
    // Setting zero leaves a sleeping body asleep.
    if (v.sqrMagnitude() > 0)
        rb.activate(true);
}

// Falls back to the default material when the object carries no info or the index leads to no
// collider, so the callback can combine two materials in either case.
const PhysicsMaterial& MaterialOf(const btCollisionObjectWrapper* side, int index) {
    const ObjectInfo* info = ObjectInfo::Of(side->getCollisionObject());
    const ColliderRec* c = info != nullptr ? info->ColliderAt(index) : nullptr;
    return c != nullptr ? c->material : kDefaultMaterial;
}

// Called as Bullet makes or refreshes a contact point of an object flagged for it (a collider
// with a material of its own, or a body with a frozen axis).
bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                    const btCollisionObjectWrapper* b, int, int indexB) {
    const PhysicsMaterial& ma = MaterialOf(a, indexA);
    const PhysicsMaterial& mb = MaterialOf(b, indexB);
    cp.m_combinedFriction = PhysicsMaterial::CombineFriction(ma, mb);
    cp.m_combinedRestitution = PhysicsMaterial::CombineBounciness(ma, mb);
    // A body that may not move along the contact's normal cannot press on that surface, yet
    // Bullet's contact impulse keeps growing against the frozen axis while the body stays sunk
    // in, and that impulse times the friction held it fast sideways. Like a weightless body, it
    // gets no grip.
    for (const btCollisionObjectWrapper* side : {a, b}) {
        const btRigidBody* rb = btRigidBody::upcast(side->getCollisionObject());
        // The product is the part of the normal along free axes. With Y frozen, normal (0, 1, 0)
        // gives 0 and loses its grip, while (0.6, 0.8, 0) gives 0.36 and keeps it. The limit 0.01
        // is a length of 0.1, a normal about 6 degrees off the frozen direction.
        if (rb != nullptr && (rb->getLinearFactor() * cp.m_normalWorldOnB).length2() < 0.01f) {
            cp.m_combinedFriction = 0;
            cp.m_combinedRollingFriction = 0;
            cp.m_combinedSpinningFriction = 0;
        }
    }
    return true;
}

ModeForce ForMode(const btVector3& f, float mass, ForceMode mode) {
    // Bullet divides by mass, so the mass-free modes multiply by it first. VelocityChange of 5 on
    // mass 4 becomes an impulse of 20, which changes the speed by 5. The floor of 1e-7 matches the
    // one RebuildBody puts on the mass.
    const bool massFree = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
    const bool impulse = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
    return {massFree ? f * std::max(mass, 1e-7f) : f, impulse};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Impl

PhysicsWorld::Impl::Impl(const PhysicsSettings& s) : settings(s) {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static colliders get their bounds refreshed when moved; Bullet need not redo them.
    world.setForceUpdateAllAabbs(false);
    // This is a global of Bullet shared by the worlds of the process. The function keeps no state
    // and reads what it needs from the two objects, so setting it again for another world changes
    // nothing.
    gContactAddedCallback = &OnContactAdded;
    ApplySettings();
}

// Turns a handle into its record or throws, so callers can use the result unchecked. The reference
// is good until the body is removed.
BodyRec& PhysicsWorld::Impl::Body(BodyId id) const {
    BodyRec* b = bodies.Find(id);
    if (b == nullptr)
        throw std::invalid_argument("physics: no body " + HandleText(id));
    return *b;
}

ColliderRec& PhysicsWorld::Impl::Collider(ColliderId id) const {
    ColliderRec* c = colliders.Find(id);
    if (c == nullptr)
        throw std::invalid_argument("physics: no collider " + HandleText(id));
    return *c;
}

ColliderRec& PhysicsWorld::Impl::Controller(ControllerId id) const {
    // A controller is a collider record, and its handle has the same index and generation. The
    // flag check refuses a handle that leads to an ordinary collider.
    ColliderRec* c = colliders.Find(ColliderId(id.index(), id.generation()));
    if (c == nullptr || !c->controller)
        throw std::invalid_argument("physics: no controller " + HandleText(id));
    return *c;
}

void PhysicsWorld::Impl::ApplySettings() {
    // The stored copy itself is clamped, so settings() returns the values in force and not the
    // ones passed in.
    settings.solverIterations = std::clamp(settings.solverIterations, 1, 100);
    settings.sleepLinearVelocity = std::max(settings.sleepLinearVelocity, 0.0f);
    settings.sleepAngularVelocity = std::max(settings.sleepAngularVelocity, 0.0f);
    settings.sleepTime = std::max(settings.sleepTime, 0.02f);
    settings.contactOffset = std::clamp(settings.contactOffset, 0.0f, 0.02f);
    world.setGravity(ToBt(settings.gravity));
    world.getSolverInfo().m_numIterations = settings.solverIterations;
    // Bullet keeps the rest time in one global; every world of the process shares the setting.
    gDeactivationTime = settings.sleepTime;
    // Gravity, sleep limits and damping are kept per body in Bullet, so existing bodies need them
    // again.
    for (BodyRec* b : bodies.live())
        ApplyBodySettings(*b);
}

void PhysicsWorld::Impl::ApplyBodySettings(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    // The angular limit is set in degrees per second, and Bullet wants radians.
    rb.setSleepingThresholds(settings.sleepLinearVelocity,
                             settings.sleepAngularVelocity * Mathf::Deg2Rad);
    if (b.desc.useGravity && !b.desc.isKinematic) {
        // Bullet hands its world gravity to bodies without this flag when they are added, so
        // clearing the gravity alone would not last.
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(ToBt(settings.gravity));
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    // Damping depends on the step length, which is why Step calls this again when dt changes.
    rb.setDamping(DampingFor(b.desc.drag, dampingDt), DampingFor(b.desc.angularDrag, dampingDt));
    const int c = static_cast<int>(b.desc.constraints);
    // Bits 2, 4 and 8 freeze movement along X, Y and Z, and 16, 32 and 64 freeze turning about
    // them. A value of 66 gives linear (0, 1, 1) and angular (1, 1, 0).
    const btVector3 linear((c & 2) ? 0 : 1, (c & 4) ? 0 : 1, (c & 8) ? 0 : 1);
    const btVector3 angular((c & 16) ? 0 : 1, (c & 32) ? 0 : 1, (c & 64) ? 0 : 1);
    rb.setLinearFactor(linear);
    rb.setAngularFactor(angular);
    // Only bodies with a frozen axis or a material of their own have their contacts looked at
    // as they are made.
    if (linear != btVector3(1, 1, 1) || b.customMaterial)
        rb.setCollisionFlags(rb.getCollisionFlags() |
                             btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    else
        rb.setCollisionFlags(rb.getCollisionFlags() &
                             ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    // Removes speed the body already had along an axis that is now frozen; the factors by
    // themselves leave it in place.
    rb.setLinearVelocity(rb.getLinearVelocity() * linear);
    rb.setAngularVelocity(rb.getAngularVelocity() * angular);
}

// The list holds handles, not pointers, so a collider destroyed before the flush is merely not
// found. A shape change stays noted until then, even if later marks do not ask for one.
void PhysicsWorld::Impl::MarkCollider(ColliderRec& c, bool shapeChanged) {
    if (!c.dirty)
        dirtyColliders.push_back(c.id);
    c.dirty = true;
    c.shapeDirty = c.shapeDirty || shapeChanged;
}

void PhysicsWorld::Impl::MarkBody(BodyRec& b) {
    if (!b.dirty)
        dirtyBodies.push_back(b.id);
    b.dirty = true;
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyRec& b) {
    if (!b.inWorld)
        return;
    world.removeRigidBody(b.rb.get());
    b.inWorld = false;
}

// Makes the rigid body let go of its parts' shapes by switching it to the empty one. This must
// come before a part's shape is replaced or destroyed, since the body or its compound points
// straight at it. The body is left out of the world and marked, so the next Flush rebuilds it.
void PhysicsWorld::Impl::ReleaseBodyShape(BodyRec& b) {
    RemoveBodyFromWorld(b);
    b.rb->setCollisionShape(&b.empty);
    b.compound.reset();
    for (ColliderRec* p : b.parts)
        p->childIndex = -1;
    b.parts.clear();
    b.info.single = nullptr;
    b.info.compound = nullptr;
    MarkBody(b);
}

void PhysicsWorld::Impl::RemoveOwnObject(ColliderRec& c) {
    if (!c.inWorld)
        return;
    world.removeCollisionObject(c.object.get());
    c.inWorld = false;
}

// Computes two poses: relative is measured from the body's object, local from its centre of mass,
// where Bullet puts a body's origin. With the centre of mass at (0, 1, 0), a shape at (0, 3, 0) on
// the object has local (0, 2, 0).
void PhysicsWorld::Impl::UpdateRelative(ColliderRec& c, const btTransform& bodyObject) const {
    const btTransform shapeFrame =
        ToBt(c.position, c.rotation) * btTransform(btQuaternion::getIdentity(), c.built.offset);
    c.relative = bodyObject.inverseTimes(shapeFrame);
    const BodyRec& b = Body(c.body);
    c.local = btTransform(c.relative.getBasis(), c.relative.getOrigin() - b.com);
}

btTransform PhysicsWorld::Impl::ShapeWorld(const ColliderRec& c) const {
    // A controller stays upright whatever its record's rotation. An attached collider follows its
    // body's simulated frame, not the pose last pushed for it, and the rest use their own pose.
    if (c.controller)
        return btTransform(btQuaternion::getIdentity(), ToBt(c.position));
    if (c.body)
        return Body(c.body).rb->getWorldTransform() * c.local;
    return ToBt(c.position, c.rotation) * btTransform(btQuaternion::getIdentity(), c.built.offset);
}

void PhysicsWorld::Impl::SyncAttached(BodyRec& b, bool updateBounds) {
    const btTransform& frame = b.rb->getWorldTransform();
    const bool awake = b.rb->isActive();
    for (ColliderRec* c : b.colliders) {
        // Solid parts move inside the body's shape and have no object to carry.
        if (!c->inWorld)
            continue;
        c->object->setWorldTransform(frame * c->local);
        c->object->forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
        // Bullet refreshes the bounds of active objects during the step but passes over sleeping
        // ones, so those are done here even when the caller did not ask.
        if (updateBounds || !awake)
            world.updateSingleAabb(c->object.get());
    }
}

// The object must be out of the world, as Flush makes sure. The object is reused between calls,
// while its info is refilled from scratch, so a new ObjectInfo field has to be set here too.
void PhysicsWorld::Impl::PlaceOwnObject(ColliderRec& c) {
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserPointer(&c.info);
    }
    c.object->setFriction(c.material.friction);
    c.object->setRestitution(c.material.bounciness);
    c.object->setCollisionShape(c.built.shape.get());
    c.info = ObjectInfo{};
    c.info.group = 1u << c.layer;
    c.info.mask = c.collidesWith;
    c.info.body = c.body;
    c.info.hasBody = c.body || c.controller;
    c.info.trigger = c.trigger;
    c.info.reports = c.reports;
    c.info.single = &c;
    // A free collider is static. One that is carried by a body or a controller is kinematic, since
    // code moves it and the solver does not.
    int flags = (!c.body && !c.controller) ? btCollisionObject::CF_STATIC_OBJECT
                                           : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (c.trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (!(c.material == kDefaultMaterial))
        flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    c.object->setCollisionFlags(flags);
    // When the body is dirty its centre of mass may be out of date. Its rebuild computes the
    // relative pose and places this object again.
    if (c.body && !Body(c.body).dirty)
        UpdateRelative(c, Body(c.body).ObjectTransform());
    c.object->setWorldTransform(ShapeWorld(c));
    if (c.controller)
        c.object->forceActivationState(DISABLE_DEACTIVATION);
    else if (c.body)
        c.object->forceActivationState(Body(c.body).rb->isActive() ? ACTIVE_TAG : ISLAND_SLEEPING);
    // Static objects rest, so that Bullet leaves their bounds alone; a static trigger placed
    // or moved over sleeping bodies still meets them in the coming step (see settled).
    else
        c.object->forceActivationState(ISLAND_SLEEPING);
    // Group 1 with mask -1 lets Bullet's own test accept pairs, leaving the choice to the filter
    // installed in the constructor.
    world.addCollisionObject(c.object.get(), 1, -1);
    c.inWorld = true;
    if (c.trigger && !c.body && !c.controller)
        UnsettleStaticTrigger(c);
}

// Opens the window that Step closes after its next simulation. A trigger moved twice before then
// is listed twice, which does no harm.
void PhysicsWorld::Impl::UnsettleStaticTrigger(ColliderRec& c) {
    c.info.settled = false;
    unsettledStaticTriggers.push_back(c.id);
}

// Reassembles the rigid body from its colliders: centre of mass, combined shape, filter data, mass
// and flags. It needs shapes that are already built, so Flush handles colliders first. The body
// ends up awake.
void PhysicsWorld::Impl::RebuildBody(BodyRec& b) {
    // Read before the centre of mass changes. The object must stay where it is while the frame
    // Bullet simulates shifts to the new centre.
    const btTransform object = b.ObjectTransform();
    RemoveBodyFromWorld(b);
    b.compound.reset();
    b.parts.clear();
    b.com = btVector3(0, 0, 0);
    btScalar volume = 0;
    btVector3 weighted(0, 0, 0);
    btVector3 plain(0, 0, 0);
    for (ColliderRec* c : b.colliders) {
        c->childIndex = -1;
        UpdateRelative(*c, object);
        if (!c->isBodyPart())
            continue;
        b.parts.push_back(c);
        weighted += c->relative.getOrigin() * c->built.volume;
        plain += c->relative.getOrigin();
        volume += c->built.volume;
    }
    // Parts weigh by volume: volumes 1 and 3 at x = 0 and x = 4 put the centre at x = 3. If no
    // part has volume, the plain average is used, here x = 2.
    if (!b.parts.empty())
        b.com = volume > 0 ? weighted / volume : plain / btScalar(b.parts.size());
    b.sweepRadius = 0;
    for (ColliderRec* c : b.colliders) {
        c->local = btTransform(c->relative.getBasis(), c->relative.getOrigin() - b.com);
        if (!c->built.shape)
            continue;
        btVector3 lo, hi;
        c->built.shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        // This is half of the smallest half extent. A box with half extents (1, 0.2, 1) gives 0.1,
        // and the smallest positive value among the colliders is kept; flat shapes with no
        // thickness are passed over.
        const btScalar thinnest = half[half.minAxis()] * 0.5f;
        if (thinnest > 0 && (b.sweepRadius == 0 || thinnest < b.sweepRadius))
            b.sweepRadius = thinnest;
    }

    b.info = ObjectInfo{};
    b.info.body = b.id;
    b.info.hasBody = true;
    b.info.dynamic = !b.desc.isKinematic;
    btCollisionShape* shape = &b.empty;
    // A single part is its own centre of mass, so local is the identity unless the part is turned
    // against the object. Its shape can then serve directly without a compound around it.
    if (b.parts.size() == 1 && IsIdentity(b.parts[0]->local)) {
        shape = b.parts[0]->built.shape.get();
        b.parts[0]->childIndex = 0;
        b.info.single = b.parts[0];
    } else if (!b.parts.empty()) {
        // The first argument turns on Bullet's tree over the children, used here from five parts
        // up.
        b.compound = std::make_unique<btCompoundShape>(b.parts.size() > 4, int(b.parts.size()));
        for (size_t i = 0; i < b.parts.size(); ++i) {
            b.compound->addChildShape(b.parts[i]->local, b.parts[i]->built.shape.get());
            // Children are added in the order of parts, so this index addresses the same shape in
            // the compound later.
            b.parts[i]->childIndex = static_cast<int>(i);
        }
        shape = b.compound.get();
        b.info.compound = &b;
    }
    b.info.reports = false;
    b.customMaterial = false;
    // The body is one Bullet object, so its info gathers the layers and masks of its parts, and
    // one reporting part is enough for the whole body to report. GatherTouches therefore checks
    // reports again for each collider.
    for (ColliderRec* p : b.parts) {
        b.customMaterial = b.customMaterial || !(p->material == kDefaultMaterial);
        b.info.group |= 1u << p->layer;
        b.info.mask |= p->collidesWith;
        b.info.reports = b.info.reports || p->reports;
    }
    b.rb->setCollisionShape(shape);

    const btScalar mass = std::max(b.desc.mass, 1e-7f);
    // A body without solid parts has no shape to take inertia from. It gets a tenth of its mass on
    // each axis, 0.2 for mass 2, so that torque can still turn it.
    btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);
    if (!b.parts.empty())
        shape->calculateLocalInertia(mass, inertia);
    // Worked out before setMassProps and written after it, which drops the static bit that a mass
    // of 0 sets.
    int flags = b.rb->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.desc.isKinematic) {
        b.rb->setMassProps(0, btVector3(0, 0, 0));
        // Mass 0 marks a body static; a kinematic one must stay in the moving set.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        b.rb->setLinearVelocity(btVector3(0, 0, 0));
        b.rb->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        b.rb->setMassProps(mass, inertia);
    }
    b.rb->setCollisionFlags(flags);
    // Must follow setMassProps, because Bullet multiplies gravity by the mass at the time it is
    // set, and must follow the loop over parts that decides customMaterial.
    ApplyBodySettings(b);
    const btTransform frame = b.MassFrame(object);
    // Both transforms get the same pose, so the shift of the centre of mass is not read as motion.
    b.rb->setWorldTransform(frame);
    b.rb->setInterpolationWorldTransform(frame);
    b.rb->updateInertiaTensor();
    world.addRigidBody(b.rb.get(), 1, -1);
    b.inWorld = true;
    b.rb->forceActivationState(ACTIVE_TAG);
    b.rb->setDeactivationTime(0);
    // Attached objects may have a new local pose, measured from the new centre of mass.
    SyncAttached(b, true);
}

// Brings Bullet up to date with the records. Colliders go first: they build the shapes that bodies
// combine, and they mark bodies that must be rebuilt. With nothing dirty it costs next to nothing,
// so callers use it freely.
void PhysicsWorld::Impl::Flush() {
    for (size_t i = 0; i < dirtyColliders.size(); ++i) {
        ColliderRec* c = colliders.Find(dirtyColliders[i]);
        // The entry may belong to a collider destroyed since it was marked.
        if (c == nullptr || !c->dirty)
            continue;
        c->dirty = false;
        RemoveOwnObject(*c);
        if (c->shapeDirty) {
            PhysicsShape shape = c->shape;
            Vector3 scale = c->scale;
            // A controller has a plain capsule made from its own shape settings, and scale does
            // not apply to it.
            if (c->controller) {
                shape = PhysicsShape{};
                shape.type = PhysicsShape::Type::Capsule;
                shape.radius = c->controllerShape.radius;
                shape.height = c->controllerShape.height;
                scale = Vector3::one;
            }
            c->built = detail::ShapeFactory::Build(shape, scale);
            // Lets code that is handed a bare shape find its collider record.
            c->built.shape->setUserPointer(c);
            c->shapeDirty = false;
        }
        // The second test catches a collider that is still held in the body's shape although it no
        // longer counts as a part.
        if (c->body && (c->isBodyPart() || c->childIndex >= 0))
            MarkBody(Body(c->body));
        if (!c->isBodyPart())
            PlaceOwnObject(*c);
    }
    dirtyColliders.clear();
    for (size_t i = 0; i < dirtyBodies.size(); ++i) {
        BodyRec* b = bodies.Find(dirtyBodies[i]);
        if (b == nullptr || !b->dirty)
            continue;
        b->dirty = false;
        RebuildBody(*b);
    }
    dirtyBodies.clear();
}

// Runs at most once after a step, for the first query or controller move that needs it. A step
// without queries does not pay for it.
void PhysicsWorld::Impl::RefreshBounds() {
    if (!boundsStale)
        return;
    world.updateAabbs();
    boundsStale = false;
}

// Wakes dynamic bodies whose bounds touch the box. Bullet does not wake a resting neighbour
// because an object was removed, so the destroy calls come here.
void PhysicsWorld::Impl::WakeAround(const btVector3& lo, const btVector3& hi) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (btRigidBody* rb = btRigidBody::upcast(o);
                rb != nullptr && !rb->isStaticOrKinematicObject())
                rb->activate(true);
            return true;
        }
    } waker;
    broadphase.aabbTest(lo, hi, waker);
}

void PhysicsWorld::Impl::Detach(ColliderRec& c) {
    if (!c.body)
        return;
    BodyRec& b = Body(c.body);
    // The body's shape still points at this collider's shape, which the caller may be about to
    // destroy. The other parts return to the body at the next rebuild.
    if (c.childIndex >= 0)
        ReleaseBodyShape(b);
    b.colliders.erase(std::remove(b.colliders.begin(), b.colliders.end(), &c), b.colliders.end());
    MarkBody(b);
    c.body = {};
}

// Applies a changed filter answer to an object in the world without removing it: pairs now refused
// are dropped, then overlapping objects are offered again.
void PhysicsWorld::Impl::RefilterPairs(btCollisionObject& o) {
    btBroadphaseProxy* self = o.getBroadphaseHandle();
    // No broadphase handle means the object is not in the world; its pairs are filtered when it is
    // added.
    if (self == nullptr)
        return;
    btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
    struct Drop : btOverlapCallback {
        const btBroadphaseProxy* self = nullptr;
        const detail::PairFilter* filter = nullptr;
        bool processOverlap(btBroadphasePair& pair) override {
            // Returning true tells the cache to remove the pair.
            return (pair.m_pProxy0 == self || pair.m_pProxy1 == self) &&
                   !filter->needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1);
        }
    } drop;
    drop.self = self;
    drop.filter = &filter;
    cache->processAllOverlappingPairs(&drop, &dispatcher);
    // The pair cache asks the filter itself and keeps pairs it already holds.
    struct Add : btBroadphaseAabbCallback {
        btBroadphaseProxy* self = nullptr;
        btOverlappingPairCache* cache = nullptr;
        bool process(const btBroadphaseProxy* other) override {
            if (other != self)
                cache->addOverlappingPair(self, const_cast<btBroadphaseProxy*>(other));
            return true;
        }
    } add;
    add.self = self;
    add.cache = cache;
    broadphase.aabbTest(self->m_aabbMin, self->m_aabbMax, add);
}

// Turns Bullet's manifolds into one sorted touch for each pair, solid and trigger touches apart,
// whose points form a contiguous range in points. The tracker gets the list in this order, which
// follows collider ids and not Bullet's manifold order.
void PhysicsWorld::Impl::GatherTouches() {
    touches.clear();
    points.clear();
    auto velocityOf = [this](const ColliderRec& c) {
        const BodyRec* b = bodies.Find(c.body);
        // The solver has already changed the velocities by now, so the speed of impact comes from
        // the snapshot taken before the step. Colliders without a body count as still.
        return b != nullptr ? b->preStepVelocity : btVector3(0, 0, 0);
    };
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0)
            continue;
        const ObjectInfo* ia = ObjectInfo::Of(m->getBody0());
        const ObjectInfo* ib = ObjectInfo::Of(m->getBody1());
        if (ia == nullptr || ib == nullptr || (!ia->reports && !ib->reports))
            continue;
        const bool trigger = ia->trigger || ib->trigger;
        // A trigger has to be really touched, while solid colliders still count as touching across
        // a gap of up to contactOffset.
        const btScalar threshold = trigger ? 0 : settings.contactOffset;
        detail::ContactTracker::Touch* current = nullptr;
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (p.getDistance() > threshold)
                continue;
            const ColliderRec* ca = ia->ColliderAt(p.m_index0);
            const ColliderRec* cb = ib->ColliderAt(p.m_index1);
            // Checked for each collider because a body's info reports as soon as one of its parts
            // does.
            if (ca == nullptr || cb == nullptr || ca == cb || (!ca->reports && !cb->reports))
                continue;
            // Ordering by id gives the pair the same key whichever side Bullet put first.
            const bool aFirst = ca->id < cb->id;
            const ColliderRec* first = aFirst ? ca : cb;
            const ColliderRec* second = aFirst ? cb : ca;
            // A compound's manifold can mix points of several parts, so a new touch starts
            // whenever the pair changes. The same pair may come back later; the merge below joins
            // those runs.
            if (current == nullptr || current->a != first->id || current->b != second->id) {
                detail::ContactTracker::Touch t;
                t.a = first->id;
                t.b = second->id;
                t.trigger = trigger;
                t.firstContact = static_cast<uint32_t>(points.size());
                // Taken as second minus first: a first collider falling at (0, -5, 0) onto a still
                // one gives (0, 5, 0).
                t.relativeVelocity = FromBt(velocityOf(*second) - velocityOf(*first));
                touches.push_back(t);
                current = &touches.back();
            }
            if (trigger)
                continue;
            PhysicsContact contact;
            contact.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal points from its B towards its A. Flipping it when the order was
            // swapped makes the stored normal point from the second collider to the first in both
            // cases.
            contact.normal = FromBt(aFirst ? p.m_normalWorldOnB : -p.m_normalWorldOnB);
            contact.separation = p.getDistance();
            points.push_back(contact);
            ++current->contactCount;
        }
    }
    // Touches found by the continuous sweep join before sorting, so one that repeats a gathered
    // pair is merged with it.
    touches.insert(touches.end(), swept.begin(), swept.end());
    std::sort(touches.begin(), touches.end(), [](const auto& x, const auto& y) {
        if (x.key() != y.key())
            return x.key() < y.key();
        if (x.trigger != y.trigger)
            return x.trigger < y.trigger;
        return x.firstContact < y.firstContact;
    });
    // One entry per pair. A pair held by several manifolds gets its points copied together
    // after the others; most pairs keep the points where they were gathered.
    size_t out = 0;
    for (size_t r = 0; r < touches.size();) {
        detail::ContactTracker::Touch t = touches[r];
        size_t e = r + 1;
        while (e < touches.size() && touches[e].key() == t.key() && touches[e].trigger == t.trigger)
            ++e;
        // With runs of 2 and 1 points and 9 points in the list, the copies land at 9, 10 and 11,
        // and the touch gets firstContact 9 and contactCount 3. The originals stay behind, unused
        // by this touch.
        if (e - r > 1) {
            const auto first = static_cast<uint32_t>(points.size());
            for (size_t k = r; k < e; ++k)
                for (uint32_t i = 0; i < touches[k].contactCount; ++i) {
                    // Copied by value first, since push_back may move the storage being read.
                    const PhysicsContact copy = points[touches[k].firstContact + i];
                    points.push_back(copy);
                }
            t.firstContact = first;
            t.contactCount = static_cast<uint32_t>(points.size()) - first;
        }
        // The write position does not pass the read position, so the list can be compacted in
        // place.
        touches[out++] = t;
        r = e;
    }
    touches.resize(out);
}

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings)
    : impl_(std::make_unique<Impl>(settings)) {}

// Defined here, where Impl is a complete type, because unique_ptr needs that to destroy it.
PhysicsWorld::~PhysicsWorld() = default;

const PhysicsSettings& PhysicsWorld::settings() const {
    return impl_->settings;
}

void PhysicsWorld::SetSettings(const PhysicsSettings& settings) {
    Impl& w = *impl_;
    // Compared before the old settings are overwritten. Without a matrix change the costly rebuild
    // of colliders and bodies is skipped.
    const bool refilter = !(settings.layerCollisionMatrix == w.settings.layerCollisionMatrix);
    w.settings = settings;
    w.ApplySettings();
    if (!refilter)
        return;
    for (ColliderRec* c : w.colliders.live()) {
        c->collidesWith = w.settings.layerCollisionMatrix.mask(c->layer);
        w.MarkCollider(*c, false);
    }
    for (BodyRec* b : w.bodies.live())
        w.MarkBody(*b);
}

// ---- bodies ----

BodyId PhysicsWorld::CreateBody(const PhysicsBodyDesc& desc, const Vector3& position,
                                const Quaternion& rotation, void* user) {
    Impl& w = *impl_;
    BodyRec& b = w.bodies.Add();
    b.user = user;
    b.desc = desc;
    // Bullet keeps the address of the empty shape and, below, of the info, so the record must stay
    // in place as long as the rigid body exists.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(desc.mass, 1e-7f), nullptr, &b.empty);
    info.m_friction = kDefaultMaterial.friction;
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserPointer(&b.info);
    b.rb->setWorldTransform(ToBt(position, rotation));
    b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
    w.ApplyBodySettings(b);
    // The body is not in the Bullet world yet; the next Flush puts it there.
    w.MarkBody(b);
    return b.id;
}

void PhysicsWorld::DestroyBody(BodyId id) {
    Impl& w = *impl_;
    BodyRec& b = w.Body(id);
    btVector3 lo, hi;
    // Measured before the shape is released, since afterwards the body has just the empty one.
    b.rb->getCollisionShape()->getAabb(b.rb->getWorldTransform(), lo, hi);
    w.ReleaseBodyShape(b);
    // The colliders stay where they are, now static.
    for (ColliderRec* c : b.colliders) {
        c->body = {};
        c->childIndex = -1;
        // Those that were parts of the body have no object of their own; the next Flush makes one.
        w.MarkCollider(*c, false);
    }
    b.colliders.clear();
    w.bodies.Remove(id);
    w.WakeAround(lo, hi);
}

void* PhysicsWorld::bodyUser(BodyId body) const {
    return impl_->Body(body).user;
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
    BodyRec& b = impl_->Body(id);
    b.desc.mass = mass;
    // Inertia depends on mass, so this goes through a full rebuild, whereas drag and constraints
    // are applied directly.
    impl_->MarkBody(b);
}

void PhysicsWorld::SetDrag(BodyId id, float drag, float angularDrag) {
    BodyRec& b = impl_->Body(id);
    b.desc.drag = std::max(drag, 0.0f);
    b.desc.angularDrag = std::max(angularDrag, 0.0f);
    impl_->ApplyBodySettings(b);
}

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
    BodyRec& b = impl_->Body(id);
    b.desc.useGravity = useGravity;
    impl_->ApplyBodySettings(b);
    // A sleeping body would not notice that its gravity changed.
    b.rb->activate(true);
}

void PhysicsWorld::SetKinematic(BodyId id, bool isKinematic) {
    BodyRec& b = impl_->Body(id);
    if (b.desc.isKinematic == isKinematic)
        return;
    b.desc.isKinematic = isKinematic;
    // A move requested under the old mode is dropped, and the body starts the new one at rest.
    b.hasMoveTarget = false;
    b.rb->setLinearVelocity(btVector3(0, 0, 0));
    b.rb->setAngularVelocity(btVector3(0, 0, 0));
    impl_->MarkBody(b);
}

void PhysicsWorld::SetConstraints(BodyId id, RigidbodyConstraints constraints) {
    BodyRec& b = impl_->Body(id);
    b.desc.constraints = constraints;
    impl_->ApplyBodySettings(b);
}

Vector3 PhysicsWorld::bodyPosition(BodyId id) const {
    // Returns the object's origin, not the centre of mass. No flush is needed, because a rebuild
    // keeps the object where it is.
    return FromBt(impl_->Body(id).ObjectTransform().getOrigin());
}

Quaternion PhysicsWorld::bodyRotation(BodyId id) const {
    return FromBt(impl_->Body(id).rb->getWorldTransform().getRotation());
}

Vector3 PhysicsWorld::worldCenterOfMass(BodyId id) const {
    // The centre of mass is known only after pending collider changes have been built in.
    impl_->Flush();
    return FromBt(impl_->Body(id).rb->getWorldTransform().getOrigin());
}

void PhysicsWorld::SetBodyPose(BodyId id, const Vector3& position, const Quaternion& rotation) {
    Impl& w = *impl_;
    BodyRec& b = w.Body(id);
    // Teleports the body. Setting both transforms keeps Bullet from deriving a velocity from the
    // jump, and the velocities the body has are left alone.
    const btTransform frame = b.MassFrame(ToBt(position, rotation));
    b.rb->setWorldTransform(frame);
    b.rb->setInterpolationWorldTransform(frame);
    b.rb->updateInertiaTensor();
    // A body waiting for its rebuild is placed by it, starting from the transform just set.
    if (!b.inWorld)
        return;
    // A body without solid parts (a bone carrying hit boxes) pairs with nothing and is never
    // hit: only its colliders' bounds matter.
    if (!b.parts.empty())
        w.world.updateSingleAabb(b.rb.get());
    b.rb->activate(true);
    w.SyncAttached(b, true);
}

void PhysicsWorld::MoveBody(BodyId id, const Vector3& position, const Quaternion& rotation) {
    BodyRec& b = impl_->Body(id);
    // Only recorded here; the next Step carries it out. A second call before that replaces the
    // first.
    b.moveTarget = ToBt(position, rotation);
    b.hasMoveTarget = true;
    b.rb->activate(true);
}

Vector3 PhysicsWorld::velocity(BodyId id) const {
    return FromBt(impl_->Body(id).rb->getLinearVelocity());
}

void PhysicsWorld::SetVelocity(BodyId id, const Vector3& v) {
    SetBodyVelocity(impl_->Body(id), v, false);
}

Vector3 PhysicsWorld::angularVelocity(BodyId id) const {
    // The interface uses degrees per second and Bullet radians, so 180 here is about 3.14 there.
    return FromBt(impl_->Body(id).rb->getAngularVelocity()) * Mathf::Rad2Deg;
}

void PhysicsWorld::SetAngularVelocity(BodyId id, const Vector3& degreesPerSecond) {
    SetBodyVelocity(impl_->Body(id), degreesPerSecond * Mathf::Deg2Rad, true);
}

void PhysicsWorld::AddForce(BodyId id, const Vector3& force, ForceMode mode) {
    BodyRec& b = impl_->Body(id);
    if (b.desc.isKinematic)
        return;
    // A body switched from kinematic has its mass back only after its rebuild.
    if (b.dirty)
        impl_->Flush();
    btRigidBody& rb = *b.rb;
    const ModeForce f = ForMode(ToBt(force), b.desc.mass, mode);
    if (f.impulse)
        rb.applyCentralImpulse(f.amount);
    else
        rb.applyCentralForce(f.amount);
    rb.activate(true);
}

void PhysicsWorld::AddForceAtPosition(BodyId id, const Vector3& force, const Vector3& point,
                                      ForceMode mode) {
    Impl& w = *impl_;
    // The lever arm is measured from the centre of mass, so pending collider changes have to be
    // built in first.
    w.Flush();
    BodyRec& b = w.Body(id);
    if (b.desc.isKinematic)
        return;
    btRigidBody& rb = *b.rb;
    const ModeForce f = ForMode(ToBt(force), b.desc.mass, mode);
    const btVector3 arm = ToBt(point) - rb.getWorldTransform().getOrigin();
    if (f.impulse)
        rb.applyImpulse(f.amount, arm);
    else
        rb.applyForce(f.amount, arm);
    rb.activate(true);
}

void PhysicsWorld::AddExplosionForce(BodyId id, float strength, const Vector3& center, float radius,
                                     float upwardsModifier, ForceMode mode) {
    Impl& w = *impl_;
    w.Flush();
    BodyRec& b = w.Body(id);
    if (b.desc.isKinematic)
        return;
    btVector3 lo, hi;
    b.rb->getCollisionShape()->getAabb(b.rb->getWorldTransform(), lo, hi);
    const btVector3 c = ToBt(center);
    // Clamping the centre into the body's bounding box gives the box point nearest to the blast. A
    // centre inside the box stays as it is, giving distance 0 and full strength.
    btVector3 nearest = c;
    nearest.setMax(lo);
    nearest.setMin(hi);
    const btScalar distance = (nearest - c).length();
    if (radius > 0 && distance > radius)
        return;
    // The push fades linearly: radius 5 and distance 2 leave 0.6, so strength 100 becomes 60. A
    // radius of 0 or less means no limit and no fading.
    const btScalar falloff = radius > 0 ? 1 - distance / radius : 1;
    // The blast seems to come from below the centre, which lifts what it pushes.
    const btVector3 origin = c - btVector3(0, upwardsModifier, 0);
    btVector3 direction = b.rb->getWorldTransform().getOrigin() - origin;
    // If the blast starts at the centre of mass there is no direction to take, so it pushes
    // straight up.
    direction = direction.fuzzyZero() ? btVector3(0, 1, 0) : direction.normalized();
    // Acting at the nearest point and not at the centre of mass lets the blast spin the body too.
    AddForceAtPosition(id, FromBt(direction * (strength * falloff)), FromBt(nearest), mode);
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
    const BodyRec& b = impl_->Body(id);
    // A dirty body counts as awake, because its rebuild will wake it.
    return b.inWorld && !b.dirty && b.rb->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::Sleep(BodyId id) {
    BodyRec& b = impl_->Body(id);
    // Flushed first, since a rebuild done later would wake the body again.
    impl_->Flush();
    b.rb->setLinearVelocity(btVector3(0, 0, 0));
    b.rb->setAngularVelocity(btVector3(0, 0, 0));
    b.rb->forceActivationState(ISLAND_SLEEPING);
    // Attached objects take over the sleeping state, and their bounds are refreshed one last time.
    impl_->SyncAttached(b, true);
}

void PhysicsWorld::WakeUp(BodyId id) {
    BodyRec& b = impl_->Body(id);
    b.rb->activate(true);
}

const std::vector<BodyId>& PhysicsWorld::movedBodies() const {
    return impl_->moved;
}

// ---- colliders ----

ColliderId PhysicsWorld::CreateCollider(const PhysicsColliderDesc& desc) {
    Impl& w = *impl_;
    CheckLayer(desc.layer);
    CheckMesh(desc.shape);
    // Called just for its check. All checks come before the record is added, so a throw leaves
    // nothing half made.
    if (desc.body)
        w.Body(desc.body);
    ColliderRec& rec = AddColliderRecord(w, desc.layer, desc.isTrigger);
    rec.shape = desc.shape;
    rec.position = desc.position;
    rec.rotation = desc.rotation;
    rec.scale = desc.scale;
    rec.material = desc.material.Clamped();
    w.MarkCollider(rec, true);
    // Marks the collider again, but the dirty flag keeps it on the list once, and the need for a
    // shape is kept.
    if (desc.body)
        AttachCollider(rec.id, desc.body);
    return rec.id;
}

void PhysicsWorld::DestroyCollider(ColliderId id, std::vector<PhysicsContactEvent>* endedPairs) {
    Impl& w = *impl_;
    ColliderRec& c = w.Collider(id);
    // The tracker closes the collider's pairs while the handle is still valid.
    w.tracker.RemoveCollider(id, endedPairs);
    btVector3 lo(0, 0, 0), hi(0, 0, 0);
    // A collider that was not flushed into the world has nothing resting on it and may have no
    // shape to measure.
    const bool placed = c.inWorld || c.childIndex >= 0;
    // Must precede Detach, because the place of an attached collider comes from its body.
    if (placed)
        c.built.shape->getAabb(w.ShapeWorld(c), lo, hi);
    // Detach and RemoveOwnObject make Bullet let go of the shape before the record that owns it is
    // removed.
    w.Detach(c);
    w.RemoveOwnObject(c);
    w.colliders.Remove(id);
    // Whatever rested on it must notice that it is gone.
    if (placed)
        w.WakeAround(lo, hi);
}

void PhysicsWorld::SetColliderShape(ColliderId id, const PhysicsShape& shape) {
    Impl& w = *impl_;
    CheckMesh(shape);
    ColliderRec& c = w.Collider(id);
    const bool sameGeometry = SameGeometry(c.shape, shape);
    if (sameGeometry && Exactly(c.shape.center, shape.center))
        return;
    // A static collider's shape that only moved within its object (a volume kept in frame)
    // keeps its Bullet object and that object's pairs.
    if (sameGeometry && !c.dirty && c.inWorld && !c.body && !c.controller) {
        c.shape.center = shape.center;
        // The offset is the centre in scaled units: centre (0, 1, 0) at scale 2 lies at (0, 2, 0).
        c.built.offset = ToBt(Vector3::Scale(shape.center, c.scale));
        c.object->setWorldTransform(w.ShapeWorld(c));
        w.world.updateSingleAabb(c.object.get());
        if (c.trigger)
            w.UnsettleStaticTrigger(c);
        return;
    }
    // Flush will replace the built shape, so the body must not be holding the old one by then.
    if (c.childIndex >= 0)
        w.ReleaseBodyShape(w.Body(c.body));
    c.shape = shape;
    w.MarkCollider(c, true);
}

void PhysicsWorld::SetColliderPose(ColliderId id, const Vector3& position,
                                   const Quaternion& rotation, const Vector3& scale) {
    Impl& w = *impl_;
    ColliderRec& c = w.Collider(id);
    // Controllers are placed through SetControllerCenter and MoveController instead.
    if (c.controller)
        return;
    c.position = position;
    c.rotation = rotation;
    // Compared with the scale the shape was last marked for, so small changes that are ignored
    // still add up until they cross the tolerance.
    if (ScaleChanged(c.scale, scale)) {
        c.scale = scale;
        if (c.childIndex >= 0)
            w.ReleaseBodyShape(w.Body(c.body));
        w.MarkCollider(c, true);
        return;
    }
    // The stored pose is enough here, as the coming Flush places the collider from it.
    if (c.dirty)
        return;
    if (!c.body) {
        if (!c.inWorld)
            return;
        c.object->setWorldTransform(w.ShapeWorld(c));
        w.world.updateSingleAabb(c.object.get());
        if (c.trigger)
            w.UnsettleStaticTrigger(c);
        return;
    }
    BodyRec& b = w.Body(c.body);
    // The rebuild of the body works out the relative pose for all its colliders.
    if (b.dirty)
        return;
    const btTransform relative = c.relative;
    const btTransform local = c.local;
    w.UpdateRelative(c, b.ObjectTransform());
    // When body and collider have moved together by (5, 0, 0), the relative pose is the same up to
    // rounding. The old values are put back so that rounding cannot creep in over many frames.
    if (detail::NearlyEqual(relative, c.relative)) {
        c.relative = relative;
        c.local = local;
        return;
    }
    // A collider moving on its body (a swung weapon) keeps the body awake, or it would pass
    // through what the sleeping body does not look at.
    b.rb->activate(true);
    if (c.childIndex >= 0) {
        // The part's shape was used directly, which works only without an offset, so the body has
        // to be put together again.
        if (!b.compound) {
            w.MarkBody(b);
            return;
        }
        // Moves the child in place. The body's centre of mass and inertia stay as the last rebuild
        // left them.
        b.compound->updateChildTransform(c.childIndex, c.local, true);
        if (b.inWorld)
            w.world.updateSingleAabb(b.rb.get());
    } else if (c.inWorld) {
        c.object->setWorldTransform(w.ShapeWorld(c));
        c.object->forceActivationState(ACTIVE_TAG);
        w.world.updateSingleAabb(c.object.get());
    }
}

void PhysicsWorld::SetColliderLayer(ColliderId id, int layer) {
    Impl& w = *impl_;
    CheckLayer(layer);
    ColliderRec& c = w.Collider(id);
    if (c.layer == layer)
        return;
    c.layer = layer;
    c.collidesWith = w.settings.layerCollisionMatrix.mask(layer);
    // The flush takes the object, or the body it belongs to, out of the world and adds it again,
    // so its pairs are formed under the new layer.
    w.MarkCollider(c, false);
}

void PhysicsWorld::SetColliderMaterial(ColliderId id, const PhysicsMaterial& material) {
    Impl& w = *impl_;
    ColliderRec& c = w.Collider(id);
    const PhysicsMaterial clamped = material.Clamped();
    if (c.material == clamped)
        return;
    c.material = clamped;
    // Its object (or its body) is set up again, flagged for the material callback.
    w.MarkCollider(c, false);
}

void PhysicsWorld::SetColliderTrigger(ColliderId id, bool isTrigger) {
    Impl& w = *impl_;
    ColliderRec& c = w.Collider(id);
    if (c.trigger == isTrigger)
        return;
    // Released while the collider still counts as what it was, before the flag that decides how it
    // is placed changes.
    if (c.childIndex >= 0)
        w.ReleaseBodyShape(w.Body(c.body));
    c.trigger = isTrigger;
    w.MarkCollider(c, false);
}

void PhysicsWorld::SetColliderReports(ColliderId id, bool reports) {
    Impl& w = *impl_;
    ColliderRec& c = w.Collider(id);
    if (c.reports == reports)
        return;
    c.reports = reports;
    c.info.reports = reports;
    if (c.childIndex < 0) {
        if (c.inWorld)
            w.RefilterPairs(*c.object);
        return;
    }
    BodyRec& b = w.Body(c.body);
    const bool bodyReported = b.info.reports;
    // Worked out again from all parts: if another part still reports, the body's answer stays the
    // same and its pairs need no new filtering.
    b.info.reports = false;
    for (const ColliderRec* p : b.parts)
        b.info.reports = b.info.reports || p->reports;
    if (b.inWorld && b.info.reports != bodyReported)
        w.RefilterPairs(*b.rb);
}

void PhysicsWorld::AttachCollider(ColliderId id, BodyId body) {
    Impl& w = *impl_;
    ColliderRec& c = w.Collider(id);
    if (c.controller)
        throw std::invalid_argument("physics: a controller has no body");
    // Checked before Detach, so a bad handle leaves the collider on its present body.
    if (body)
        w.Body(body);
    if (c.body == body)
        return;
    w.Detach(c);
    c.body = body;
    if (body) {
        BodyRec& b = w.Body(body);
        // Kept sorted by id, so 5 goes between 2 and 7. The order of parts then does not depend on
        // the order in which colliders were attached.
        b.colliders.insert(std::upper_bound(b.colliders.begin(), b.colliders.end(), &c,
                                            [](const ColliderRec* x, const ColliderRec* y) {
                                                return x->id < y->id;
                                            }),
                           &c);
        w.MarkBody(b);
    }
    w.MarkCollider(c, false);
}

void PhysicsWorld::GetColliderBounds(ColliderId id, Vector3& min, Vector3& max) {
    Impl& w = *impl_;
    // A new or changed collider has its shape only after the flush.
    w.Flush();
    const ColliderRec& c = w.Collider(id);
    btVector3 lo, hi;
    c.built.shape->getAabb(w.ShapeWorld(c), lo, hi);
    min = FromBt(lo);
    max = FromBt(hi);
}

// ---- controllers ----

ControllerId PhysicsWorld::CreateController(const ControllerShape& shape, const Vector3& center,
                                            int layer, bool isTrigger) {
    Impl& w = *impl_;
    CheckLayer(layer);
    ColliderRec& rec = AddColliderRecord(w, layer, isTrigger);
    rec.controller = true;
    rec.controllerShape = shape;
    rec.position = center;
    w.MarkCollider(rec, true);
    // The controller's handle repeats the index and generation of its collider, which is how
    // Controller finds the record again.
    return ControllerId(rec.id.index(), rec.id.generation());
}

ColliderId PhysicsWorld::controllerCollider(ControllerId id) const {
    return impl_->Controller(id).id;
}

void PhysicsWorld::SetControllerShape(ControllerId id, const ControllerShape& shape) {
    ColliderRec& c = impl_->Controller(id);
    c.controllerShape = shape;
    impl_->MarkCollider(c, true);
}

const ControllerShape& PhysicsWorld::controllerShape(ControllerId id) const {
    return impl_->Controller(id).controllerShape;
}

void PhysicsWorld::SetControllerCenter(ControllerId id, const Vector3& center) {
    Impl& w = *impl_;
    ColliderRec& c = w.Controller(id);
    c.position = center;
    // Ground found by an earlier move says nothing about the new place.
    c.grounded = false;
    if (!c.inWorld)
        return;
    c.object->setWorldTransform(w.ShapeWorld(c));
    w.world.updateSingleAabb(c.object.get());
}

Vector3 PhysicsWorld::controllerCenter(ControllerId id) const {
    return impl_->Controller(id).position;
}

ControllerMoveResult PhysicsWorld::MoveController(ControllerId id, const Vector3& delta) {
    Impl& w = *impl_;
    // The motor needs current shapes and, after a step, bounds that match where the bodies ended
    // up.
    w.Flush();
    w.RefreshBounds();
    ColliderRec& c = w.Controller(id);
    return detail::CharacterMotor::Move(w, c, delta);
}

// ---- simulation ----

void PhysicsWorld::Step(float dt) {
    // Also turns away NaN. The events, points and moved bodies of the last real step stay as they
    // were.
    if (!(dt > 0.0f))
        return;
    Impl& w = *impl_;
    // Must come first: bodies created or changed since the last step enter the world here.
    w.Flush();
    if (dt != w.dampingDt) {
        w.dampingDt = dt;
        for (BodyRec* b : w.bodies.live())
            w.ApplyBodySettings(*b);
    }
    for (BodyRec* bp : w.bodies.live()) {
        if (!bp->inWorld)
            continue;
        BodyRec& b = *bp;
        if (b.hasMoveTarget) {
            b.hasMoveTarget = false;
            const btTransform frame = b.MassFrame(b.moveTarget);
            b.rb->setWorldTransform(frame);
            // A kinematic body keeps its previous pose as the start of the sweep, so Bullet
            // derives the velocity that carries it there.
            if (!b.desc.isKinematic)
                b.rb->setInterpolationWorldTransform(frame);
            b.rb->updateInertiaTensor();
            b.rb->activate(true);
            w.SyncAttached(b, false);
        }
        // Taken after move targets are applied, so the snapshot is the true start of the step.
        // GatherTouches needs the velocity, and the loop below needs to know who was awake.
        b.wasActive = b.rb->isActive();
        b.preStepVelocity = b.rb->getLinearVelocity();
        b.preStepFrame = b.rb->getWorldTransform();
    }
    // With 0 substeps Bullet advances once by exactly dt, without its own fixed-step splitting or
    // interpolation.
    w.world.stepSimulation(dt, 0);
    for (ColliderId id : w.unsettledStaticTriggers)
        if (ColliderRec* c = w.colliders.Find(id); c != nullptr && c->inWorld && !c->body)
            c->info.settled = true;
    w.unsettledStaticTriggers.clear();
    // The touches it puts in swept are merged with the manifolds in GatherTouches, so it must run
    // before that.
    detail::ContinuousSweep::Run(w, w.swept);
    w.moved.clear();
    for (BodyRec* bp : w.bodies.live()) {
        if (!bp->inWorld)
            continue;
        BodyRec& b = *bp;
        const bool active = b.rb->isActive();
        // Skips bodies that slept through the step. One that fell asleep during it is still
        // listed, because its final pose has to be read.
        if (!b.wasActive && !active)
            continue;
        w.moved.push_back(b.id);
        // A body that just fell asleep is skipped by later bound updates: do it now.
        if (!active)
            w.world.updateSingleAabb(b.rb.get());
        w.SyncAttached(b, false);
    }
    // Bullet updated the bounds before it moved the bodies, so they lag behind until
    // RefreshBounds.
    w.boundsStale = true;
    w.GatherTouches();
    w.tracker.Update(w.touches, w.events);
}

const std::vector<PhysicsContactEvent>& PhysicsWorld::contactEvents() const {
    // Holds until the next step; the events go with contactPoints from the same step.
    return impl_->events;
}

const std::vector<PhysicsContact>& PhysicsWorld::contactPoints() const {
    return impl_->points;
}

// ---- queries ----

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                bool hitTriggers, std::vector<ColliderId>& out) {
    // The three queries share this order: Flush puts pending changes into the world, then
    // RefreshBounds corrects bounds left behind by the last step. Without both, a query could miss
    // something just added or moved.
    impl_->Flush();
    impl_->RefreshBounds();
    return detail::QueryRunner::OverlapSphere(*impl_, ToBt(center), radius, layerMask, hitTriggers,
                                              out);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           uint32_t layerMask, bool hitTriggers, PhysicsQueryHit* hit) {
    impl_->Flush();
    impl_->RefreshBounds();
    return detail::QueryRunner::Raycast(*impl_, ToBt(origin), ToBt(direction), maxDistance,
                                        layerMask, hitTriggers, hit);
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              float maxDistance, uint32_t layerMask, bool hitTriggers,
                              PhysicsQueryHit* hit) {
    impl_->Flush();
    impl_->RefreshBounds();
    return detail::QueryRunner::SphereCast(*impl_, ToBt(origin), radius, ToBt(direction),
                                           maxDistance, layerMask, hitTriggers, hit);
}

void PhysicsWorld::CollectDebugLines(std::vector<PhysicsDebugLine>& out) {
    // Makes sure colliders have their shapes before outlines are drawn from them.
    impl_->Flush();
    detail::DebugLineCollector::Collect(*impl_, out);
}

}  // namespace engine
