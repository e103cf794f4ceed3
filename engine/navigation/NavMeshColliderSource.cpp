/*
 * Turns the still, solid colliders of a scene into world-space triangles for a navigation bake.
 * Collect walks the scene's roots, filters the colliders it finds and passes the rest to
 * AddCollider, which picks a NavMeshGeometry shape by the collider's concrete type, or goes
 * through AddMesh for a mesh. Collect is handed to NavMeshSources during static initialisation, so
 * nothing here calls it directly.
 */
#include "engine/navigation/NavMeshColliderSource.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavMeshSources.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {

Vector3 Abs(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// `layer` must lie in 0..31, as a shift by 32 or more is undefined. Mask 5 (binary 101) lets
// layers 0 and 2 through.
bool InMask(int mask, int layer) {
    return ((static_cast<uint32_t>(mask) >> layer) & 1u) != 0;
}

// Moving bodies would leave holes where they stood; kinematic ones count as scenery.
bool StandsStill(const Collider& collider) {
    const Rigidbody* body = collider.GetComponentInParent<Rigidbody>();
    return body == nullptr || body->isKinematic();
}

// The shape's centre in world space: physics scales the offset with the object's lossy scale.
Vector3 CenterOf(const Transform& t, const Vector3& center) {
    return t.position() + t.rotation() * Vector3::Scale(center, t.lossyScale());
}

void AddMesh(const MeshCollider& collider, const Transform& t, NavMeshGeometry& out) {
    const TriangleMeshSource* mesh = collider.sharedMesh();
    if (mesh == nullptr)
        return;
    const Vector3 scale = t.lossyScale();
    // A copy, so that the rewinding below leaves the shared mesh as it is.
    std::vector<int> indices = mesh->triangles();
    // A mirroring scale turns the faces inside out: wind them back so the tops stay up.
    if (scale.x * scale.y * scale.z < 0.0f) {
        // Swapping two corners flips a face: 0, 1, 2 becomes 0, 2, 1. Two negative axes amount to
        // a rotation and give a positive product, so they need no swap.
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
            std::swap(indices[i + 1], indices[i + 2]);
    }
    try {
        out.AddTriangles(mesh->vertices(), indices,
                         Matrix4x4::TRS(t.position(), t.rotation(), scale));
    } catch (const std::out_of_range& e) {
        throw std::invalid_argument("MeshCollider on '" + collider.gameObject()->name() +
                                    "': " + e.what());
    }
}

void AddCollider(const Collider& collider, NavMeshGeometry& out) {
    const Transform& t = *collider.transform();
    // Mirroring a box, sphere or capsule about its centre gives the same shape, so sizes use the
    // absolute scale. They are scaled here, which is why the matrices below carry a scale of one.
    const Vector3 scale = Abs(t.lossyScale());
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        out.AddBox(Matrix4x4::TRS(CenterOf(t, box->center()), t.rotation(), Vector3::one),
                   Vector3::zero, Vector3::Scale(Abs(box->size()), scale));
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at scale
        // (1, 2, 3) becomes 1.5.
        const float radius =
            std::fabs(sphere->radius()) * Mathf::Max(scale.x, Mathf::Max(scale.y, scale.z));
        out.AddSphere(Matrix4x4::TRS(CenterOf(t, sphere->center()), t.rotation(), Vector3::one),
                      Vector3::zero, radius);
    } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        const int axis = capsule->direction();
        // The two axes across the capsule set its radius: for direction 1 (y) they are 2 and 0.
        const float radius =
            std::fabs(capsule->radius()) * Mathf::Max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        const float height = Mathf::Max(std::fabs(capsule->height()) * scale[axis], 2.0f * radius);
        out.AddCapsule(Matrix4x4::TRS(CenterOf(t, capsule->center()), t.rotation(), Vector3::one),
                       Vector3::zero, radius, height, axis);
    } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) {
        AddMesh(*mesh, t, out);
    }
}

// The comma expression drops the result of Add and yields true, which gives the call a variable to
// initialise.
const bool kRegistered = (NavMeshSources::Add(&NavMeshColliderSource::Collect), true);

}  // namespace

void NavMeshColliderSource::Collect(Scene& scene, const NavMeshSurface& surface,
                                    NavMeshGeometry& out) {
    for (const auto& root : scene.roots()) {
        for (const Collider* collider : root->GetComponentsInChildren<Collider>(false)) {
            if (!collider->isActiveAndEnabled() || collider->isTrigger() ||
                !InMask(surface.layerMask(), collider->gameObject()->layer()) ||
                !StandsStill(*collider)) {
                continue;
            }
            AddCollider(*collider, out);
        }
    }
}

}  // namespace engine
