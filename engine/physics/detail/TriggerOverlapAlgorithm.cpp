/*
 * Answers whether a trigger pair overlaps and reports it to Bullet as a single marker point in a
 * manifold. Handles decides if a pair qualifies and must be asked before Create, since
 * processCollision casts to convex shapes and opens one compound without checking again. Each
 * processCollision call clears the manifolds it tests and refills those whose shapes overlap, one
 * per child of the compound side or one for a plain pair. The manifolds stay in manifolds_ between
 * calls, are listed by getAllContactManifolds and return to the dispatcher at the latest in the
 * destructor.
 */
#include "engine/physics/detail/TriggerOverlapAlgorithm.h"

#include <cmath>
#include <new>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "engine/physics/detail/WorldRecords.h"

namespace engine::detail {
namespace {

// Depth of the point that marks an overlap; only its sign is read.
constexpr btScalar kOverlapDepth = -0.001f;

// An object without an ObjectInfo counts as no trigger.
bool IsTrigger(const btCollisionObjectWrapper* w) {
    const ObjectInfo* info = ObjectInfo::Of(w->getCollisionObject());
    return info != nullptr && info->trigger;
}

bool Convex(const btCollisionShape* s) {
    return btBroadphaseProxy::isConvex(s->getShapeType());
}

// Triangle meshes, empty shapes and compounds nested in a compound fail the test. A compound
// without children passes, and processCollision then has nothing to loop over.
bool ConvexOrCompoundOfConvex(const btCollisionShape* s) {
    if (Convex(s))
        return true;
    if (!s->isCompound())
        return false;
    const auto* compound = static_cast<const btCompoundShape*>(s);
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        if (!Convex(compound->getChildShape(i)))
            return false;
    return true;
}

// Separating axis test of two boxes, their edges sharp as Bullet's box-box contacts have them:
// the faces of each and the nine edge pairs, in the frame of the first box.
bool BoxesOverlap(const btBoxShape& a, const btTransform& ta, const btBoxShape& b,
                  const btTransform& tb) {
    const btVector3 ea = a.getHalfExtentsWithMargin();
    const btVector3 eb = b.getHalfExtentsWithMargin();
    const btMatrix3x3& ra = ta.getBasis();
    const btMatrix3x3& rb = tb.getBasis();
    // A vector times a matrix applies the transpose, which for a rotation is the inverse, so t is
    // the second box's centre seen along the first box's axes.
    const btVector3 t = (tb.getOrigin() - ta.getOrigin()) * ra;
    // r[i][j]: axis i of the first box against axis j of the second; the slack keeps parallel
    // edges, whose cross product vanishes, from deciding anything.
    btScalar r[3][3], abs[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = ra.getColumn(i).dot(rb.getColumn(j));
            abs[i][j] = std::fabs(r[i][j]) + 1e-6f;
        }
    // Face axes of the first box: the distance between centres against the summed reach of both
    // boxes. The strict comparison makes touching count: aligned boxes with half extents 1 and
    // centres 2 apart are not separated.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(t[i]) > ea[i] + eb[0] * abs[i][0] + eb[1] * abs[i][1] + eb[2] * abs[i][2])
            return false;
    // Face axes of the second box; t is projected on axis j through column j of r.
    for (int j = 0; j < 3; ++j)
        if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) >
            ea[0] * abs[0][j] + ea[1] * abs[1][j] + ea[2] * abs[2][j] + eb[j])
            return false;
    // Cross products of edge i of the first box and edge j of the second. An edge has no reach
    // along its own cross product, so each sum has only two terms. The axis is not normalised,
    // which is harmless because both sides of the comparison scale alike.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar reachA = ea[i1] * abs[i2][j] + ea[i2] * abs[i1][j];
            const btScalar reachB = eb[j1] * abs[i][j2] + eb[j2] * abs[i][j1];
            if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > reachA + reachB)
                return false;
        }
    }
    return true;
}

// Shapes whose frame's origin lies inside them.
bool Centred(const btConvexShape& s) {
    // Hulls are left out, as the middle of their bounds can lie outside them: the tetrahedron with
    // corners at the origin and at 1 on each axis has its middle at (0.5, 0.5, 0.5), beyond its
    // slanted face.
    const int type = s.getShapeType();
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE ||
           type == CAPSULE_SHAPE_PROXYTYPE;
}

// Whether `point` lies in a sphere or capsule (false for other shapes).
bool InsideRound(const btConvexShape& s, const btTransform& t, const btVector3& point) {
    if (s.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        const btScalar r = static_cast<const btSphereShape&>(s).getRadius();
        return (point - t.getOrigin()).length2() <= r * r;
    }
    if (s.getShapeType() != CAPSULE_SHAPE_PROXYTYPE)
        return false;
    const auto& capsule = static_cast<const btCapsuleShape&>(s);
    const btVector3 local = t.invXform(point);
    btVector3 axis(0, 0, 0);
    const int up = capsule.getUpAxis();
    // The nearest point of the capsule's inner segment. With half height 1, a point at 3 along the
    // axis is measured from the cap centre at 1.
    axis[up] = btClamped(local[up], -capsule.getHalfHeight(), capsule.getHalfHeight());
    const btScalar r = capsule.getRadius();
    return (local - axis).length2() <= r * r;
}

// Convex shapes with their margins, as Bullet's own convex contacts see them.
bool ConvexOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                   const btTransform& tb) {
    if (a.getShapeType() == BOX_SHAPE_PROXYTYPE && b.getShapeType() == BOX_SHAPE_PROXYTYPE)
        return BoxesOverlap(static_cast<const btBoxShape&>(a), ta,
                            static_cast<const btBoxShape&>(b), tb);
    // A centre inside a round shape settles it (a bone's box inside a body's capsule).
    if ((Centred(b) && InsideRound(a, ta, tb.getOrigin())) ||
        (Centred(a) && InsideRound(b, tb, ta.getOrigin())))
        return true;
    // A starting direction for the search. Coinciding origins give none, so an arbitrary axis
    // stands in.
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (guess.fuzzyZero())
        guess = btVector3(1, 0, 0);
    btGjkEpaSolver2::sResults results;
    // The distance is measured between the shapes without their margins, so a gap no wider than
    // both margins is an overlap. A sphere is then a point whose margin is its radius: radii 1 and
    // 0.5 with centres 1.4 apart overlap, as 1.4 <= 1.5.
    if (btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, results))
        return results.distance <= a.getMargin() + b.getMargin();
    // The shapes meet even without their margins.
    if (results.status == btGjkEpaSolver2::sResults::Penetrating)
        return true;
    // Degenerate for the distance search: the full search decides.
    return btGjkEpaSolver2::Penetration(&a, ta, &b, tb, guess, results);
}

// Some side's collider has its contacts tracked; the others' overlaps are never read.
bool Heard(const btCollisionObjectWrapper* whole, const btCollisionObjectWrapper* parts, int part) {
    const ObjectInfo* wi = ObjectInfo::Of(whole->getCollisionObject());
    const ObjectInfo* pi = ObjectInfo::Of(parts->getCollisionObject());
    // Without bookkeeping on both sides nothing tells whether the overlap matters, so the pair is
    // tested.
    if (wi == nullptr || pi == nullptr)
        return true;
    // The whole side is no compound, so it is asked with -1 for its single collider. A side that
    // names no collider counts as untracked.
    const ColliderRec* wc = wi->ColliderAt(-1);
    const ColliderRec* pc = pi->ColliderAt(part);
    return (wc != nullptr && wc->reports) || (pc != nullptr && pc->reports);
}

}  // namespace

TriggerOverlapAlgorithm::TriggerOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                                 const btCollisionObjectWrapper*,
                                                 const btCollisionObjectWrapper*)
    : btCollisionAlgorithm(info) {}

TriggerOverlapAlgorithm::~TriggerOverlapAlgorithm() {
    // Manifolds belong to the dispatcher's pool and its list, so they are released through it and
    // not deleted. Entries are null for children that never came near or have moved apart.
    for (btPersistentManifold* m : manifolds_)
        if (m != nullptr)
            m_dispatcher->releaseManifold(m);
}

bool TriggerOverlapAlgorithm::Handles(const btCollisionObjectWrapper* a,
                                      const btCollisionObjectWrapper* b) {
    if (!IsTrigger(a) && !IsTrigger(b))
        return false;
    const btCollisionShape* sa = a->getCollisionShape();
    const btCollisionShape* sb = b->getCollisionShape();
    // processCollision opens a compound on one side only; two compounds are left to Bullet's own
    // algorithm.
    if (sa->isCompound() && sb->isCompound())
        return false;
    return ConvexOrCompoundOfConvex(sa) && ConvexOrCompoundOfConvex(sb);
}

btCollisionAlgorithm* TriggerOverlapAlgorithm::Create(btCollisionDispatcher& dispatcher,
                                                      const btCollisionObjectWrapper* a,
                                                      const btCollisionObjectWrapper* b) {
    btCollisionAlgorithmConstructionInfo info(&dispatcher, 0);
    // The dispatcher later destroys the algorithm and takes this memory back itself, so it has to
    // come from the dispatcher and not from plain new.
    void* memory = dispatcher.allocateCollisionAlgorithm(sizeof(TriggerOverlapAlgorithm));
    return new (memory) TriggerOverlapAlgorithm(info, a, b);
}

void TriggerOverlapAlgorithm::processCollision(const btCollisionObjectWrapper* a,
                                               const btCollisionObjectWrapper* b,
                                               const btDispatcherInfo&, btManifoldResult*) {
    // At most one side is a compound: its children are met one by one.
    const bool compoundA = a->getCollisionShape()->isCompound();
    // For two plain shapes, a is the whole and b is treated as a single part.
    const btCollisionObjectWrapper* whole = compoundA ? b : a;
    const btCollisionObjectWrapper* parts = compoundA ? a : b;
    const btCollisionShape* partsShape = parts->getCollisionShape();
    const auto* compound =
        partsShape->isCompound() ? static_cast<const btCompoundShape*>(partsShape) : nullptr;
    const int count = compound != nullptr ? compound->getNumChildShapes() : 1;
    const auto* wholeShape = static_cast<const btConvexShape*>(whole->getCollisionShape());
    const btTransform& wholeFrame = whole->getWorldTransform();
    btVector3 wholeLo, wholeHi;
    wholeShape->getAabb(wholeFrame, wholeLo, wholeHi);
    // Grown before the loop, which holds references into the vector; new entries start as null.
    if (static_cast<int>(manifolds_.size()) < count)
        manifolds_.resize(count, nullptr);
    apart_.assign(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        const btCollisionShape* part =
            compound != nullptr ? compound->getChildShape(i) : partsShape;
        const btTransform partFrame =
            compound != nullptr ? parts->getWorldTransform() * compound->getChildTransform(i)
                                : parts->getWorldTransform();
        btPersistentManifold*& m = manifolds_[i];
        if (compound != nullptr) {
            // Children refused by Bullet's global child filter are passed over before a manifold
            // is made for them.
            if (gCompoundChildShapePairCallback != nullptr &&
                !gCompoundChildShapePairCallback(wholeShape, part))
                continue;
            btVector3 lo, hi;
            part->getAabb(partFrame, lo, hi);
            // Only compound children are tested by bounds; a plain pair keeps its one manifold as
            // long as the algorithm lives. The contacts go at once, but the release waits until
            // the loop is done.
            if (!TestAabbAgainstAabb2(lo, hi, wholeLo, wholeHi)) {
                apart_[static_cast<size_t>(i)] = 1;
                if (m != nullptr)
                    m->clearManifold();
                continue;
            }
        }
        // The bodies are given in the order a, b, whichever of them is the compound, so the
        // indices below must look up which body came first.
        if (m == nullptr)
            m = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
        // Last time's point is dropped here, before any early exit; otherwise an ended overlap
        // would linger and a lasting one would pile up points.
        m->clearManifold();
        // Comes after the manifold is made, so an untracked pair still has an empty one and the
        // set of manifolds does not depend on who listens.
        if (!Heard(whole, parts, compound != nullptr ? i : -1))
            continue;
        if (!ConvexOverlap(*wholeShape, wholeFrame, *static_cast<const btConvexShape*>(part),
                           partFrame))
            continue;
        // Straight into the manifold: a trigger's point needs no material nor contact cache.
        const btVector3 between = (wholeFrame.getOrigin() + partFrame.getOrigin()) * 0.5f;
        // The upward normal is a placeholder, and the position set next is merely the middle
        // between the two frame origins: origins at x = 0 and x = 2 give x = 1. Neither describes
        // the real contact.
        btManifoldPoint point(btVector3(0, 0, 0), btVector3(0, 0, 0), btVector3(0, 1, 0),
                              kOverlapDepth);
        point.m_positionWorldOnA = between;
        point.m_positionWorldOnB = between;
        const int index = compound != nullptr ? i : -1;
        // The child index goes to the compound's side and -1 to the other, as
        // ObjectInfo::ColliderAt expects. For the third child of a compound that is body 0, the
        // indices are 2 and -1.
        const bool partsFirst = m->getBody0() == parts->getCollisionObject();
        point.m_index0 = partsFirst ? index : -1;
        point.m_index1 = partsFirst ? -1 : index;
        m->addManifoldPoint(point);
    }
    // A compound with a bounds tree drops the children that moved apart, after the others.
    if (compound != nullptr && compound->getDynamicAabbTree() != nullptr)
        for (int i = 0; i < count; ++i)
            if (apart_[static_cast<size_t>(i)] != 0 && manifolds_[i] != nullptr) {
                // Releasing reorders the dispatcher's list of manifolds, so its place in the
                // sequence matters. The null prevents a second release in the destructor and has a
                // fresh manifold made if the child returns.
                m_dispatcher->releaseManifold(manifolds_[i]);
                manifolds_[i] = nullptr;
            }
}

// Empty manifolds are listed too, so a manifold alone does not mean an overlap; its number of
// points does. Ownership stays here.
void TriggerOverlapAlgorithm::getAllContactManifolds(btManifoldArray& out) {
    for (btPersistentManifold* m : manifolds_)
        if (m != nullptr)
            out.push_back(m);
}

}  // namespace engine::detail
