/*
 * Turns a collider description and a scale into a Bullet shape, the offset of its frame and a
 * rough volume. Build picks a builder by type. Boxes, spheres and capsules are sized from the
 * absolute scale and take their offset from the description's centre; the mesh builders apply the
 * signed scale to the vertices and return before that centre is used. Meshes go through Validate
 * first, because the builders hand their indices to Bullet without checking them.
 */
#include "engine/physics/detail/ShapeFactory.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "engine/physics/detail/BulletMath.h"

namespace engine::detail {
namespace {

// Degenerate sizes make GJK unreliable; nothing smaller than a tenth of a millimetre.
constexpr btScalar kMinExtent = 1e-4f;
// Convex hulls grow by their margin; keep it small so meshes keep their look.
constexpr btScalar kHullMargin = 0.01f;

// Sizes have no sign, so a mirroring scale such as (-2, 1, 1) counts as (2, 1, 1).
btVector3 AbsScale(const Vector3& s) {
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

BuiltShape BuildBox(const PhysicsShape& s, const btVector3& scale) {
    BuiltShape out;
    // Bullet wants half extents: size (2, 4, 6) at scale (1, 0.5, 1) gives (1, 1, 3), and a volume
    // of 24.
    btVector3 half = (ToBt(s.size) * scale * 0.5f).absolute();
    half.setMax(btVector3(kMinExtent, kMinExtent, kMinExtent));
    out.shape = std::make_unique<btBoxShape>(half);
    out.volume = 8 * half.x() * half.y() * half.z();
    return out;
}

BuiltShape BuildSphere(const PhysicsShape& s, const btVector3& scale) {
    BuiltShape out;
    // A sphere cannot stretch into an ellipsoid, so the largest axis decides: radius 0.5 at scale
    // (1, 3, 2) becomes 1.5.
    const btScalar r = std::max(std::fabs(s.radius) * scale[scale.maxAxis()], kMinExtent);
    out.shape = std::make_unique<btSphereShape>(r);
    out.volume = 4.18879f * r * r * r;
    return out;
}

// The described height runs from tip to tip, while Bullet takes the length between the cap
// centres. Radius 0.5 and height 2 along y at scale (2, 3, 1) give r = 1, a total of 6 and a
// cylinder of 4.
BuiltShape BuildCapsule(const PhysicsShape& s, const btVector3& scale) {
    BuiltShape out;
    const int axis = std::clamp(s.direction, 0, 2);
    const btScalar radial = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const btScalar r = std::max(std::fabs(s.radius) * radial, kMinExtent);
    // A height below the diameter is raised to it, which leaves a cylinder of length 0, a sphere
    // in effect, and not a negative one.
    const btScalar total = std::max(std::fabs(s.height) * scale[axis], 2 * r);
    const btScalar cylinder = total - 2 * r;
    if (axis == 0)
        out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
    else if (axis == 1)
        out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
    else
        out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
    out.volume = Mathf::PI * r * r * (cylinder + 4.0f / 3.0f * r);
    return out;
}

BuiltShape BuildHull(const CollisionMesh& mesh, const Vector3& scale) {
    BuiltShape out;
    // No points means no bounds to centre on; the empty shape keeps offset and volume at zero.
    if (mesh.vertices.empty()) {
        out.shape = std::make_unique<btEmptyShape>();
        return out;
    }
    // Inverted bounds, so that the first point sets both ends.
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    btVector3 hi = -lo;
    std::vector<btVector3> points;
    points.reserve(mesh.vertices.size());
    for (const Vector3& v : mesh.vertices) {
        const btVector3 p = ToBt(Vector3::Scale(v, scale));
        lo.setMin(p);
        hi.setMax(p);
        points.push_back(p);
    }
    // The shape frame sits at the middle of the points, so a body's centre of mass lands there
    // even when the mesh's origin is far away.
    out.offset = (lo + hi) * 0.5f;
    // Points are stored relative to the offset: x from 10 to 14 gives offset 12 and local x from
    // -2 to 2. The false puts off the bounds update, which would otherwise rescan the points on
    // each addition; recalcLocalAabb then does it once.
    auto hull = std::make_unique<btConvexHullShape>();
    for (const btVector3& p : points)
        hull->addPoint(p - out.offset, false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    const btVector3 ext = (hi - lo).absolute();
    // A thin hull gets a tenth of its thinnest side, so that the margin does not swamp it: 0.02
    // thick gives 0.002, while 1 thick stays at the 0.01 cap.
    hull->setMargin(std::min(kHullMargin, 0.1f * std::max(ext[ext.minAxis()], kMinExtent)));
    // The volume of the bounding box, more than the hull itself fills; the minimum keeps a flat
    // hull from weighing nothing.
    out.volume = std::max(ext.x(), kMinExtent) * std::max(ext.y(), kMinExtent) *
                 std::max(ext.z(), kMinExtent);
    out.shape = std::move(hull);
    return out;
}

BuiltShape BuildTriangleMesh(const CollisionMesh& mesh, const Vector3& scale) {
    BuiltShape out;
    if (mesh.triangles.empty()) {
        out.shape = std::make_unique<btEmptyShape>();
        return out;
    }
    // Bullet keeps raw pointers into these vectors and does not copy them. They live on the heap,
    // so moving the BuiltShape leaves the pointers valid, and they must not be resized once the
    // array is made.
    auto storage = std::make_unique<MeshStorage>();
    storage->vertices.reserve(mesh.vertices.size() * 3);
    for (const Vector3& v : mesh.vertices) {
        const Vector3 p = Vector3::Scale(v, scale);
        storage->vertices.insert(storage->vertices.end(), {p.x, p.y, p.z});
    }
    storage->indices = mesh.triangles;
    storage->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(storage->indices.size() / 3), storage->indices.data(),
        static_cast<int>(3 * sizeof(int)), static_cast<int>(mesh.vertices.size()),
        storage->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    // The constructor builds its bounds tree from the array at once, so vertices and indices must
    // be complete by now. The volume stays 0.
    out.shape = std::make_unique<btBvhTriangleMeshShape>(storage->array.get(), true);
    out.mesh = std::move(storage);
    return out;
}

}  // namespace

void ShapeFactory::Validate(const CollisionMesh& mesh) {
    if (mesh.triangles.size() % 3 != 0)
        throw std::invalid_argument("mesh collider: " + std::to_string(mesh.triangles.size()) +
                                    " triangle indices is not a multiple of 3");
    // With no vertices, every index fails the range check; an empty triangle list passes and ends
    // as an empty shape.
    const auto count = static_cast<int>(mesh.vertices.size());
    for (size_t i = 0; i < mesh.triangles.size(); ++i) {
        const int index = mesh.triangles[i];
        if (index < 0 || index >= count)
            throw std::invalid_argument("mesh collider: triangle index " + std::to_string(index) +
                                        " at " + std::to_string(i) + " is outside the " +
                                        std::to_string(count) + " vertices");
    }
}

BuiltShape ShapeFactory::Build(const PhysicsShape& shape, const Vector3& scale) {
    const btVector3 s = AbsScale(scale);
    BuiltShape out;
    switch (shape.type) {
        case PhysicsShape::Type::Box:
            out = BuildBox(shape, s);
            break;
        case PhysicsShape::Type::Sphere:
            out = BuildSphere(shape, s);
            break;
        case PhysicsShape::Type::Capsule:
            out = BuildCapsule(shape, s);
            break;
        case PhysicsShape::Type::ConvexMesh:
        case PhysicsShape::Type::TriangleMesh: {
            // A missing mesh takes the same path as an empty one and yields an empty shape.
            static const CollisionMesh kEmpty;
            const CollisionMesh& mesh = shape.mesh ? *shape.mesh : kEmpty;
            Validate(mesh);
            return shape.type == PhysicsShape::Type::ConvexMesh ? BuildHull(mesh, scale)
                                                                : BuildTriangleMesh(mesh, scale);
        }
    }
    // The signed scale is used here: a centre at x = 1 under scale -2 moves to x = -2, although
    // the size ignores the sign.
    out.offset = ToBt(Vector3::Scale(shape.center, scale));
    return out;
}

}  // namespace engine::detail
