#pragma once
#include <memory>

#include "engine/core/Object.h"
#include "engine/math/TriangleMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionMesh.h"

namespace engine {

/// A collider made of triangles: as they are (for static and kinematic geometry), or as their
/// convex hull when `convex` is set (needed on dynamic bodies). The triangles come from the
/// shared mesh when one is set, else from a triangle list given in code.
class MeshCollider : public Collider {
    HS_OBJECT(MeshCollider, Collider)

    bool convex() const { return convex_; }
    void SetConvex(bool convex);
    TriangleMeshSource* sharedMesh() const { return sharedMesh_.get(); }
    /// Throws std::invalid_argument naming the object when the mesh's triangles index past its
    /// vertices; the collider keeps its old geometry then. Edits of the mesh are picked up.
    void SetSharedMesh(TriangleMeshSource* mesh);
    /// Triangles used while no shared mesh is set; checked like SetSharedMesh.
    void SetTriangles(CollisionMesh mesh);

    /// Copies carry the triangle list given in code.
    void CopyFrom(const Component& source) override;

protected:
    PhysicsShape BuildShape() const override;
    void CheckGeometry() override;

private:
    /// Copies the shared mesh's triangles (checked); throws std::invalid_argument naming the
    /// object when they are broken.
    std::shared_ptr<const CollisionMesh> Copy(const TriangleMeshSource& source) const;
    std::shared_ptr<const CollisionMesh> Geometry() const;

    bool convex_ = false;
    Ref<TriangleMeshSource> sharedMesh_;
    std::shared_ptr<const CollisionMesh> triangles_;
    // Copy of the shared mesh's geometry at `copiedVersion_`.
    mutable std::shared_ptr<const CollisionMesh> copied_;
    mutable const TriangleMeshSource* copiedFrom_ = nullptr;
    mutable uint64_t copiedVersion_ = 0;
};

}  // namespace engine
