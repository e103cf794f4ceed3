/*
 * Decides whether a sphere meets a collision shape, with the test picked by the shape's Bullet
 * type. Test moves the sphere's centre into the shape's frame, then uses closest-point formulas
 * for boxes, spheres and capsules and visits nearby triangles for concave shapes. Other convex
 * shapes go to Bullet's GJK solver, which works in world space instead. The closed forms compare
 * squared distances with <=, so they need no square root and exact contact counts as overlap.
 */
#include "engine/physics/detail/SphereOverlap.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace engine::detail {
namespace {

// Projects p onto the line and clamps to the ends. With a = (0,-1,0), b = (0,1,0) and p = (3,5,0),
// t is 12 / 4 = 3, clamped to 1, which gives b.
btVector3 ClosestOnSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
    const btVector3 ab = b - a;
    const btScalar len2 = ab.length2();
    // Ends that coincide, as in a capsule with no straight part, would make the division below
    // blow up.
    if (len2 <= SIMD_EPSILON)
        return a;
    const btScalar t = std::clamp((p - a).dot(ab) / len2, btScalar(0), btScalar(1));
    return a + ab * t;
}

// Closest point of triangle abc to p (Ericson, Real-Time Collision Detection, 5.1.5).
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                            const btVector3& c) {
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0)
        return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3)
        return b;
    // vc is the unscaled weight of c; at zero or below, p lies beyond edge ab. Since d1 - d3 is
    // the squared length of ab, d1 / (d1 - d3) is the position along it: d1 = 4 and d3 = -12 give
    // 0.25.
    const btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6)
        return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const btScalar denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

class TriangleProbe : public btTriangleCallback {
public:
    TriangleProbe(const btVector3& c, btScalar r) : center_(c), radius2_(r * r) {}
    void processTriangle(btVector3* t, int, int) override {
        // The callback returns nothing, so it can't stop the walk; a hit must stick while later
        // triangles are skipped.
        if (hit)
            return;
        hit = (ClosestOnTriangle(center_, t[0], t[1], t[2]) - center_).length2() <= radius2_;
    }
    bool hit = false;

private:
    btVector3 center_;
    btScalar radius2_;
};

bool ConvexOverlap(const btConvexShape& shape, const btTransform& world, const btVector3& center,
                   btScalar radius) {
    btSphereShape sphere(radius);
    btVoronoiSimplexSolver simplex;
    // Plain GJK measures the gap between separate shapes; this solver supplies the negative
    // distance once they penetrate.
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector gjk(&sphere, &shape, &simplex, &depth);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = btTransform(btQuaternion::getIdentity(), center);
    input.m_transformB = world;
    btPointCollector result;
    gjk.getClosestPoints(input, result, nullptr);
    // No result only when the solver gave up deep inside; the centre is then within the shape.
    return !result.m_hasResult || result.m_distance <= 0;
}

}  // namespace

bool SphereOverlap::Test(const btCollisionShape& shape, const btTransform& shapeWorld,
                         const btVector3& center, btScalar radius) {
    // invXform transposes the basis instead of inverting it, so shapeWorld must be a pure rotation
    // and translation.
    const btVector3 local = shapeWorld.invXform(center);
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            // A centre inside the box is left unchanged by the clamp, so its distance is zero and
            // it overlaps at any radius.
            btVector3 clamped = local;
            clamped.setMax(-half);
            clamped.setMin(half);
            return (clamped - local).length2() <= radius * radius;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar r = static_cast<const btSphereShape&>(shape).getRadius() + radius;
            return local.length2() <= r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            btVector3 tip(0, 0, 0);
            tip[capsule.getUpAxis()] = capsule.getHalfHeight();
            const btScalar r = capsule.getRadius() + radius;
            return (ClosestOnSegment(local, -tip, tip) - local).length2() <= r * r;
        }
        case EMPTY_SHAPE_PROXYTYPE:
            return false;
        default:
            break;
    }
    // Boxes, spheres and capsules are convex too; they were answered above, without the iterative
    // solver.
    if (shape.isConvex())
        return ConvexOverlap(static_cast<const btConvexShape&>(shape), shapeWorld, center, radius);
    if (shape.isConcave()) {
        // Tests the surface, not a volume: a sphere wholly inside a closed mesh, touching no
        // triangle, gives false.
        TriangleProbe probe(local, radius);
        const btVector3 extent(radius, radius, radius);
        static_cast<const btConcaveShape&>(shape).processAllTriangles(&probe, local - extent,
                                                                      local + extent);
        return probe.hit;
    }
    return false;
}

}  // namespace engine::detail
