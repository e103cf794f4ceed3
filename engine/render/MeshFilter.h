#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

/// Holds the mesh that the MeshRenderer of the same object draws.
class MeshFilter : public Component {
    HS_OBJECT(MeshFilter, Component)

    /// The mesh asset as assigned (shared with every filter that uses it); may be empty.
    Mesh* sharedMesh() const { return sharedMesh_.get(); }
    void SetSharedMesh(Mesh* mesh) { sharedMesh_ = mesh; }
    /// This filter's own copy of the shared mesh, made on first use; edits touch this object
    /// only. Null when there is no mesh.
    Mesh* mesh();
    /// Same as SetSharedMesh.
    void SetMesh(Mesh* mesh) { SetSharedMesh(mesh); }

    /// A copy gets its own copy of the source's own mesh (see mesh()).
    void CopyFrom(const Component& source) override;

private:
    Ref<Mesh> sharedMesh_;
    std::unique_ptr<Mesh> instance_;
};

}  // namespace engine
