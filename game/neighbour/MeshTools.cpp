/*
 * Builds a closed wedge as a plain list of separate triangles: the two sides first, then the far
 * face, top and bottom segment by segment. Each triangle adds its own three vertices, so the index
 * list simply counts up and neighbouring faces share no normals.
 */
#include "game/neighbour/MeshTools.h"

#include <cmath>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace {

// The forward direction turned by `degrees` about the vertical axis.
engine::Vector3 Direction(float degrees) {
    // 0 degrees gives +z and 90 gives +x. The result has length 1, so multiplying it by a distance
    // gives a point on the arc.
    const float radians = degrees * engine::Mathf::Deg2Rad;
    return {std::sin(radians), 0.0f, std::cos(radians)};
}

}  // namespace

std::unique_ptr<engine::Mesh> MeshTools::CreateWedgeMesh(float distance, float angle,
                                                         float height) {
    using engine::Vector3;
    constexpr int kSegments = 10;
    // Each segment has two far triangles, one top and one bottom, and each side has two: 10 * 4 +
    // 2 + 2 = 44.
    constexpr int kTriangles = kSegments * 4 + 2 + 2;

    const Vector3 bottomCenter = Vector3::zero;
    const Vector3 up(0.0f, height, 0.0f);
    const Vector3 topCenter = up;
    const Vector3 bottomLeft = Direction(-angle) * distance;
    const Vector3 bottomRight = Direction(angle) * distance;
    const Vector3 topLeft = bottomLeft + up;
    const Vector3 topRight = bottomRight + up;

    std::vector<Vector3> vertices;
    vertices.reserve(kTriangles * 3);
    // The order of the corners decides which way a triangle faces, so swapping two of them turns
    // it inside out.
    const auto triangle = [&vertices](const Vector3& a, const Vector3& b, const Vector3& c) {
        vertices.push_back(a);
        vertices.push_back(b);
        vertices.push_back(c);
    };

    // Left side.
    triangle(bottomCenter, bottomLeft, topLeft);
    triangle(topLeft, topCenter, bottomCenter);
    // Right side.
    triangle(bottomCenter, topCenter, topRight);
    triangle(topRight, bottomRight, bottomCenter);

    float current = -angle;
    // The wedge spans twice the angle: 45 gives steps of 9 degrees, from -45 to 45.
    const float delta = angle * 2.0f / kSegments;
    for (int i = 0; i < kSegments; ++i) {
        const float next = current + delta;
        const Vector3 bl = Direction(current) * distance;
        const Vector3 br = Direction(next) * distance;
        const Vector3 tl = bl + up;
        const Vector3 tr = br + up;
        // Far face.
        triangle(bl, br, tr);
        triangle(tr, tl, bl);
        // Top.
        triangle(topCenter, tl, tr);
        // Bottom.
        triangle(bottomCenter, br, bl);
        current = next;
    }

    std::vector<int> indices(vertices.size());
    for (size_t i = 0; i < indices.size(); ++i) {
        indices[i] = static_cast<int>(i);
    }
    auto mesh = std::make_unique<engine::Mesh>("Wedge");
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(indices));
    mesh->RecalculateNormals();
    return mesh;
}
