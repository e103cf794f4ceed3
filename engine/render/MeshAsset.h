#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Mesh.h"

namespace engine {

/// Mesh data assets (JSON, `"type": "Mesh"`), loaded through the AssetDatabase:
///
///     {"type": "Mesh", "primitive": "Box", "size": [1, 0.1, 2]}
///     {"type": "Mesh", "primitive": "Cylinder", "radius": 0.3, "height": 1, "segments": 16}
///     {"type": "Mesh", "vertices": [[0,0,0], [0,1,0], [1,0,0]], "triangles": [0, 1, 2]}
///
/// Primitives take the parameters of PrimitiveMesh (Box: size; Plane: width, depth,
/// subdivisions; Cylinder: radius, height, segments; Sphere: radius, segments, rings; Capsule:
/// radius, height, segments, capRings), each optional. Explicit meshes give "vertices" and
/// either "triangles" or "subMeshes" (a list of triangle lists), and may give "normals"
/// (recalculated when absent) and "uv0".."uv3" (lists of 2, 3 or 4 numbers per vertex).
class MeshAsset {
public:
    /// Builds the mesh named `name` from the file's text; throws std::runtime_error with a
    /// short reason (an unknown key or primitive, a wrong value, bad indices).
    static std::unique_ptr<Mesh> Parse(std::string_view text, const std::string& name);
};

}  // namespace engine
