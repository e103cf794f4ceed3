#include "engine/physics/detail/CharacterMotor.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btConvexShape.h>

#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine::detail {
namespace {

constexpr int kSlideIterations = 4;
constexpr int kDepenetrationIterations = 4;
// How much further than the skin the ground probe reaches to call the controller grounded.
constexpr btScalar kGroundProbe = 0.01f;
// Overlaps shallower than this are left alone.
constexpr btScalar kAllowedPenetration = 1e-4f;
constexpr btScalar kTiny = 1e-12f;

bool Blocks(const ColliderRec& self, const ColliderRec& other) {
    return !other.trigger && ((self.collidesWith >> other.layer) & 1u) != 0 &&
           ((other.collidesWith >> self.layer) & 1u) != 0;
}

bool ObjectBlocks(const ColliderRec& self, const btBroadphaseProxy* proxy) {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == self.object.get())
        return false;
    const ObjectInfo* info = ObjectInfo::Of(o);
    if (info == nullptr || info->trigger)
        return false;
    return (info->group & self.collidesWith) != 0 && ((info->mask >> self.layer) & 1u) != 0;
}

struct SweepHit {
    const ColliderRec* collider = nullptr;
    btScalar fraction = 1;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
};

struct ControllerSweep : btCollisionWorld::ConvexResultCallback {
    ControllerSweep(const ColliderRec& s, const btVector3& d) : self(s), direction(d) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectBlocks(self, proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const ObjectInfo* info = ObjectInfo::Of(r.m_hitCollisionObject);
        const ColliderRec* c = info != nullptr ? info->ColliderHit(r.m_localShapeInfo) : nullptr;
        if (c == nullptr || !Blocks(self, *c))
            return m_closestHitFraction;
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        if (n.length2() < kTiny)
            return m_closestHitFraction;
        n.normalize();
        // Touching something the move leads away from does not stop it.
        if (n.dot(direction) > 1e-4f)
            return m_closestHitFraction;
        if (hit.collider != nullptr &&
            (r.m_hitFraction > m_closestHitFraction ||
             (r.m_hitFraction == m_closestHitFraction && c->id > hit.collider->id)))
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hit.collider = c;
        hit.fraction = r.m_hitFraction;
        hit.point = r.m_hitPointLocal;
        hit.normal = n;
        return m_closestHitFraction;
    }
    const ColliderRec& self;
    btVector3 direction;
    SweepHit hit;
};

// Deepest overlap with a static or kinematic solid; dynamic bodies get pushed by the solver.
struct DeepestOverlap : btCollisionWorld::ContactResultCallback {
    DeepestOverlap(const ColliderRec& s, const btVector3& c) : self(s), center(c) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ObjectBlocks(self, proxy))
            return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return !ObjectInfo::Of(o)->dynamic;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        const bool selfFirst = w0->getCollisionObject() == self.object.get();
        const btCollisionObject* other =
            selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        const ObjectInfo* info = ObjectInfo::Of(other);
        const ColliderRec* c = info != nullptr ? info->ColliderAt(selfFirst ? i1 : i0) : nullptr;
        if (c == nullptr || !Blocks(self, *c))
            return 0;
        const btScalar distance = cp.getDistance();
        if (distance >= deepest)
            return 0;
        // Orient the normal toward the capsule: the sides Bullet reports depend on the pair.
        btVector3 n = cp.m_normalWorldOnB;
        const btVector3 mid = (cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f;
        if (n.dot(center - mid) < 0)
            n = -n;
        deepest = distance;
        push = n;
        return 0;
    }
    const ColliderRec& self;
    btVector3 center;
    btScalar deepest = -kAllowedPenetration;
    btVector3 push{0, 0, 0};
};

void Place(PhysicsWorld::Impl& w, ColliderRec& c, const btVector3& center) {
    c.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), center));
    w.world.updateSingleAabb(c.object.get());
}

btVector3 Depenetrate(PhysicsWorld::Impl& w, ColliderRec& c, btVector3 pos) {
    for (int i = 0; i < kDepenetrationIterations; ++i) {
        Place(w, c, pos);
        DeepestOverlap overlap(c, pos);
        w.world.contactTest(c.object.get(), overlap);
        if (overlap.push.fuzzyZero())
            break;
        pos += overlap.push * (-overlap.deepest + kAllowedPenetration);
    }
    return pos;
}

SweepHit Sweep(PhysicsWorld::Impl& w, const ColliderRec& c, const btVector3& from,
               const btVector3& direction, btScalar length) {
    if (!(length > 0))
        return {};
    const auto* shape = static_cast<const btConvexShape*>(c.built.shape.get());
    ControllerSweep sweep(c, direction);
    w.world.convexSweepTest(shape, btTransform(btQuaternion::getIdentity(), from),
                            btTransform(btQuaternion::getIdentity(), from + direction * length),
                            sweep);
    return sweep.hit;
}

// Up-component of the true surface normal under a landing point. The sweep's normal at an edge
// points at the capsule's centre and says nothing about the surface, so a short ray, nudged
// from the point toward the capsule's axis, reads the face itself. 1 when nothing is found.
btScalar SurfaceSlope(PhysicsWorld::Impl& w, const ColliderRec& c, const btVector3& point,
                      const btVector3& center, btScalar reach) {
    btVector3 toAxis(center.x() - point.x(), 0, center.z() - point.z());
    const btVector3 nudge = toAxis.length2() > kTiny ? toAxis.normalized() * 0.02f : toAxis;
    const btVector3 from = point + nudge + btVector3(0, reach, 0);
    const btVector3 to = point + nudge - btVector3(0, reach + 0.05f, 0);
    struct Ray : btCollisionWorld::ClosestRayResultCallback {
        Ray(const ColliderRec& s, const btVector3& a, const btVector3& b)
            : ClosestRayResultCallback(a, b), self(s) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return ObjectBlocks(self, proxy);
        }
        const ColliderRec& self;
    } ray(c, from, to);
    w.world.rayTest(from, to, ray);
    return ray.hasHit() ? ray.m_hitNormalWorld.normalized().y() : btScalar(1);
}

}  // namespace

ControllerMoveResult CharacterMotor::Move(PhysicsWorld::Impl& w, ColliderRec& c,
                                          const Vector3& deltaIn) {
    ControllerMoveResult result;
    const ControllerShape& s = c.controllerShape;
    const btScalar skin = std::max(s.skinWidth, 1e-3f);
    const btScalar walkable = std::cos(std::clamp(s.slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad);
    const btScalar stepOffset = std::max(s.stepOffset, 0.0f);
    const btVector3 delta = ToBt(deltaIn);
    const btScalar moveLength = delta.length();
    const btVector3 moveDirection = moveLength > 1e-7f ? delta / moveLength : btVector3(0, 0, 0);
    auto note = [&](const SweepHit& h) {
        for (const ControllerContact& existing : result.contacts)
            if (existing.collider == h.collider->id)
                return;
        ControllerContact contact;
        contact.collider = h.collider->id;
        contact.point = FromBt(h.point);
        contact.normal = FromBt(h.normal);
        contact.moveDirection = FromBt(moveDirection);
        contact.moveLength = moveLength;
        result.contacts.push_back(contact);
    };

    const btVector3 start = Depenetrate(w, c, ToBt(c.position));
    const btScalar startFoot = start.y() - std::max(s.height, 2 * s.radius) * 0.5f;
    const btVector3 horizontal(delta.x(), 0, delta.z());
    const btScalar rise = std::max(delta.y(), btScalar(0));
    const btScalar fall = std::max(-delta.y(), btScalar(0));
    const btScalar snap = c.grounded && rise == 0 ? stepOffset : 0;

    // One try of the three passes; a try with a step-up fails when it lands on something no
    // step could reach (higher than the step offset, or too steep to walk).
    btVector3 pos;
    SweepHit ground;
    auto attempt = [&](btScalar stepUp) {
        result.flags = CollisionFlags::None;
        result.contacts.clear();
        pos = start;
        // Up: the rise of the move, plus the step offset.
        btScalar raised = 0;
        if (rise + stepUp > 0) {
            const btScalar up = rise + stepUp;
            const SweepHit h = Sweep(w, c, pos, btVector3(0, 1, 0), up + skin);
            const btScalar moved =
                h.collider != nullptr ? std::clamp(h.fraction * (up + skin) - skin, btScalar(0), up)
                                      : up;
            if (h.collider != nullptr && rise > 0 && moved < rise) {
                result.flags |= CollisionFlags::Above;
                note(h);
            }
            pos.setY(pos.y() + moved);
            raised = std::max(moved - rise, btScalar(0));
        }
        // Along: slide over what blocks the way. Everything met here is a wall, so the move
        // never turns upward (a capsule's round bottom would ride up any ledge); steps and
        // slopes are climbed by the step-up and the landing.
        btVector3 remaining = horizontal;
        for (int i = 0; i < kSlideIterations && remaining.length2() > kTiny; ++i) {
            const btScalar length = remaining.length();
            const btVector3 dir = remaining / length;
            // Reaching past the target by the skin finds what the target would touch.
            const SweepHit h = Sweep(w, c, pos, dir, length + skin);
            if (h.collider == nullptr) {
                pos += remaining;
                break;
            }
            // Stop where the gap along the surface normal is the skin, not along the move.
            const btScalar approach = std::max(-h.normal.dot(dir), btScalar(0.2));
            const btScalar moved =
                std::clamp(h.fraction * (length + skin) - skin / approach, btScalar(0), length);
            pos += dir * moved;
            note(h);
            result.flags |= CollisionFlags::Sides;
            btVector3 wall(h.normal.x(), 0, h.normal.z());
            if (wall.length2() < kTiny)
                break;
            wall.normalize();
            const btVector3 rest = dir * (length - moved);
            remaining = rest - wall * rest.dot(wall);
            if (remaining.dot(horizontal) <= 0)
                break;
        }
        // Down: undo the step, fall as asked, and on the ground follow it down a step.
        const btScalar allowed = raised + fall + snap;
        const btScalar probe = allowed + skin + kGroundProbe;
        ground = Sweep(w, c, pos, btVector3(0, -1, 0), probe);
        if (ground.collider == nullptr) {
            pos.setY(pos.y() - raised - fall);
            return true;
        }
        pos.setY(pos.y() - std::clamp(ground.fraction * probe - skin, btScalar(0), allowed));
        if (stepUp <= 0 || pos.y() <= start.y() + 1e-3f)
            return true;
        return ground.point.y() <= startFoot + stepOffset + kGroundProbe &&
               SurfaceSlope(w, c, ground.point, pos, stepOffset) >= walkable;
    };
    const bool stepping = c.grounded && horizontal.length2() > kTiny && stepOffset > 0;
    if (!attempt(stepping ? stepOffset : 0))
        attempt(0);
    const bool grounded = ground.collider != nullptr && ground.normal.y() > 1e-3f;
    if (grounded) {
        result.flags |= CollisionFlags::Below;
        note(ground);
    }

    c.grounded = grounded;
    c.position = FromBt(pos);
    Place(w, c, pos);
    result.center = c.position;
    return result;
}

}  // namespace engine::detail
