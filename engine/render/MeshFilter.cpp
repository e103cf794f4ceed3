/*
 * Gives a filter its private mesh copy on demand, by pointing sharedMesh_ at the owned instance_.
 */
#include "engine/render/MeshFilter.h"

#include "engine/core/Registration.h"

namespace engine {

HS_DEFINE(MeshFilter, "MeshFilter") {
    c.Field("mesh", &MeshFilter::sharedMesh_);
}

Mesh* MeshFilter::mesh() {
    Mesh* shared = sharedMesh_.get();
    if (shared == nullptr)
        return nullptr;
    // Assigning another mesh breaks this match, so the next call copies afresh.
    if (shared != instance_.get()) {
        instance_ = std::make_unique<Mesh>(*shared);
        sharedMesh_ = instance_.get();
    }
    return instance_.get();
}

void MeshFilter::CopyFrom(const Component& source) {
    const auto& from = static_cast<const MeshFilter&>(source);
    // Otherwise both filters would edit one mesh, owned by the source.
    if (from.instance_ && sharedMesh_.get() == from.instance_.get()) {
        instance_ = std::make_unique<Mesh>(*from.instance_);
        sharedMesh_ = instance_.get();
    }
}

}  // namespace engine
