#pragma once
#include <memory>

#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace engine {

/// Builders of the stock shapes, centred on the origin with +y up, outward normals and UV
/// channel 0 filled. Sizes in metres; throw std::invalid_argument on a size <= 0 or fewer
/// segments than given below.
class PrimitiveMesh {
public:
    /// 24 vertices (four per face, so edges stay hard), one sub-mesh.
    static std::unique_ptr<Mesh> Box(const Vector3& size = Vector3::one);
    /// Flat grid facing +y: `subdivisions` (>= 1) quads along each side.
    static std::unique_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f,
                                       int subdivisions = 10);
    /// Upright, capped; `segments` >= 3 around.
    static std::unique_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f,
                                          int segments = 24);
    /// `segments` >= 3 around, `rings` >= 2 from pole to pole.
    static std::unique_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    /// Upright; `height` is the full length including both caps and must be >= 2 * radius;
    /// `segments` >= 3 around, `capRings` >= 1 per hemisphere.
    static std::unique_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f,
                                         int segments = 24, int capRings = 8);
};

}  // namespace engine
