/*
 * Supplies the collider's triangle geometry from one of two sources: a checked private copy of the
 * shared mesh, or the list given in code when no mesh is set. The copy is keyed by the mesh's
 * address and version, and is made anew when either differs. Setters store their state first and
 * then call ShapeChanged; BuildShape reads that state through Geometry.
 */
#include "engine/physics/MeshCollider.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/physics/detail/ShapeFactory.h"

namespace engine {

HS_DEFINE(MeshCollider, "MeshCollider") {
    c.Field("convex", &MeshCollider::convex_).Field("sharedMesh", &MeshCollider::sharedMesh_);
}

void MeshCollider::SetConvex(bool convex) {
    if (convex_ == convex)
        return;
    convex_ = convex;
    ShapeChanged();
}

std::shared_ptr<const CollisionMesh> MeshCollider::Copy(const TriangleMeshSource& source) const {
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->vertices = source.vertices();
    mesh->triangles = source.triangles();
    try {
        detail::ShapeFactory::Validate(*mesh);
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument("MeshCollider on '" + gameObject()->name() + "': " + e.what());
    }
    return mesh;
}

void MeshCollider::SetSharedMesh(TriangleMeshSource* mesh) {
    // Copying comes before any member changes, so a mesh that fails the check throws with the old
    // reference and geometry intact.
    std::shared_ptr<const CollisionMesh> copy = mesh != nullptr ? Copy(*mesh) : nullptr;
    sharedMesh_.Reset(mesh);
    copied_ = std::move(copy);
    copiedFrom_ = mesh;
    copiedVersion_ = mesh != nullptr ? mesh->version() : 0;
    ShapeChanged();
}

void MeshCollider::SetTriangles(CollisionMesh mesh) {
    try {
        detail::ShapeFactory::Validate(mesh);
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument("MeshCollider on '" + gameObject()->name() + "': " + e.what());
    }
    triangles_ = std::make_shared<const CollisionMesh>(std::move(mesh));
    ShapeChanged();
}

void MeshCollider::CopyFrom(const Component& source) {
    // The list is shared rather than duplicated; this works because it is const and SetTriangles
    // swaps the pointer instead of editing it.
    if (const auto* other = dynamic_cast<const MeshCollider*>(&source))
        triangles_ = other->triangles_;
}

std::shared_ptr<const CollisionMesh> MeshCollider::Geometry() const {
    const TriangleMeshSource* source = sharedMesh_.get();
    if (source == nullptr) {
        copiedFrom_ = nullptr;
        copied_.reset();
        return triangles_;
    }
    // Meshes set as designer fields arrive without SetSharedMesh.
    if (source != copiedFrom_ || source->version() != copiedVersion_) {
        copied_ = Copy(*source);
        copiedFrom_ = source;
        copiedVersion_ = source->version();
    }
    return copied_;
}

PhysicsShape MeshCollider::BuildShape() const {
    PhysicsShape s;
    s.type = convex_ ? PhysicsShape::Type::ConvexMesh : PhysicsShape::Type::TriangleMesh;
    s.mesh = Geometry();
    return s;
}

void MeshCollider::CheckGeometry() {
    const TriangleMeshSource* source = sharedMesh_.get();
    if (source == copiedFrom_ && (source == nullptr || source->version() == copiedVersion_))
        return;
    try {
        ShapeChanged();
    } catch (const std::invalid_argument& e) {
        Log::Error(e.what());
        // Records the broken version as seen, so it is logged once rather than at each check;
        // Geometry then keeps returning the earlier copy until the mesh or its version changes.
        copiedFrom_ = source;
        copiedVersion_ = source != nullptr ? source->version() : 0;
    }
}

}  // namespace engine
