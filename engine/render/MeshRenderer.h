#pragma once
#include <cstdint>

#include "engine/render/Bounds.h"
#include "engine/render/Renderer.h"

namespace engine {

class Mesh;
class MeshFilter;

/// Draws the mesh of the MeshFilter on the same object with its material list.
class MeshRenderer : public Renderer {
    HS_OBJECT(MeshRenderer, Renderer)

    /// The mesh to draw (from the MeshFilter of this object), or null.
    Mesh* mesh() const;
    /// The mesh's box carried into the world; an empty box at the object without a mesh.
    Bounds bounds() const override;

private:
    /// The filter found last; looked up again once it is gone.
    mutable Ref<MeshFilter> filter_;
    /// The last box, kept while the mesh (its versions are never reused) and the pose stay.
    mutable Bounds bounds_;
    mutable uint64_t boundsMesh_ = 0;
    mutable uint64_t boundsPose_ = 0;
};

}  // namespace engine
