/*
 * Finds the mesh through the object's MeshFilter and derives a world box from it, caching both the
 * filter and the box between calls.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Registration.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"

namespace engine {

HS_DEFINE(MeshRenderer, "MeshRenderer") {}

Mesh* MeshRenderer::mesh() const {
    const MeshFilter* filter = filter_.get();
    // The owner check also drops a cached filter that belongs to a different object.
    if (filter == nullptr || filter->gameObject() != gameObject()) {
        filter = GetComponent<MeshFilter>();
        filter_ = const_cast<MeshFilter*>(filter);
    }
    return filter != nullptr ? filter->sharedMesh() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Mesh* m = mesh();
    if (m == nullptr)
        return Bounds(transform()->position(), Vector3::zero);
    const Transform* t = transform();
    const uint64_t pose = t->version();
    // Comparing versions catches a swapped mesh as well as an edited one.
    if (m->version() != boundsMesh_ || pose != boundsPose_) {
        bounds_ = m->bounds().Transformed(t->localToWorldMatrix());
        boundsMesh_ = m->version();
        boundsPose_ = pose;
    }
    return bounds_;
}

}  // namespace engine
