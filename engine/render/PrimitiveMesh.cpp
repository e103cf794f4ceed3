/*
 * Builds box, plane, cylinder, sphere and capsule meshes from numbers. Each shape checks its sizes
 * first and throws before any geometry is made, then fills a local Builder and ends with Build,
 * which hands the arrays to a new Mesh. Add and Ring return vertex indices that later calls join
 * into triangles, so vertices must be added before the triangles that use them. Winding is settled
 * from the normals in Triangle, so shapes need not care which way round they list corners.
 */
#include "engine/render/PrimitiveMesh.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

// positions, normals and uvs are parallel arrays that Add grows together; triangles holds indices
// into them, three per triangle.
struct Builder {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<int> triangles;

    int Add(const Vector3& p, const Vector3& n, Vector2 uv) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<int>(positions.size()) - 1;
    }

    // Emits a, b, c clockwise seen from the side their normals point to.
    void Triangle(int a, int b, int c) {
        // The cross product is compared with the summed normals. For (0,0,0), (0,0,1), (1,0,0)
        // with normals up it is (0,1,0), so the order stays; with the last two exchanged it points
        // down and they are swapped back.
        const Vector3 face =
            Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        const Vector3 outward = normals[a] + normals[b] + normals[c];
        if (Vector3::Dot(face, outward) < 0.0f)
            std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
    }

    // Corners must run around the edge in either direction, because the split is along the a-c
    // diagonal.
    void Quad(int a, int b, int c, int d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A grid of (columns x rows) quads on the face through `center` with normal `n`; `u` and
    // `v` are half the face's edge vectors.
    void Face(const Vector3& center, const Vector3& n, const Vector3& u, const Vector3& v,
              int columns, int rows) {
        const int first = static_cast<int>(positions.size());
        for (int row = 0; row <= rows; ++row) {
            for (int col = 0; col <= columns; ++col) {
                const float s = static_cast<float>(col) / columns;
                const float t = static_cast<float>(row) / rows;
                // Maps 0..1 to -1..1, so two columns put vertices at -u, 0 and +u while the UV
                // keeps 0, 0.5 and 1.
                Add(center + u * (s * 2.0f - 1.0f) + v * (t * 2.0f - 1.0f), n, {s, t});
            }
        }
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < columns; ++col) {
                // Each row holds columns + 1 vertices. With two columns, row 1, col 0 joins first
                // + 3, + 4, + 7 and + 6.
                const int a = first + row * (columns + 1) + col;
                Quad(a, a + 1, a + columns + 2, a + columns + 1);
            }
        }
    }

    // One ring of `segments` + 1 vertices (the seam is doubled for the UVs) at height y.
    int Ring(float y, float radius, const Vector3& normalOffset, float normalScale, float v,
             int segments) {
        const int first = static_cast<int>(positions.size());
        for (int i = 0; i <= segments; ++i) {
            // Starts at +z and turns toward +x; the last vertex repeats the first position with u
            // = 1 instead of 0.
            const float angle = 2.0f * Mathf::PI * static_cast<float>(i) / segments;
            const Vector3 radial(std::sin(angle), 0.0f, std::cos(angle));
            // A scale of 1 with no offset gives the level normals of a cylinder wall; sphere and
            // capsule pass sin(theta) and a vertical offset to tilt them.
            const Vector3 n = (radial * normalScale + normalOffset).normalized();
            Add(Vector3(radial.x * radius, y, radial.z * radius), n,
                {static_cast<float>(i) / segments, v});
        }
        return first;
    }

    // Both rings need the same segment count. The doubled seam vertex makes i + 1 valid without
    // wrapping.
    void Strip(int lower, int upper, int segments) {
        for (int i = 0; i < segments; ++i)
            Quad(lower + i, upper + i, upper + i + 1, lower + i + 1);
    }

    // Moves the arrays out, so a Builder is good for one mesh.
    std::unique_ptr<Mesh> Build(const char* name) {
        auto mesh = std::make_unique<Mesh>(name);
        mesh->SetVertices(std::move(positions));
        mesh->SetNormals(std::move(normals));
        mesh->SetUVs(0, uvs);
        mesh->SetTriangles(std::move(triangles));
        return mesh;
    }
};

// Written as a negated comparison so that NaN is rejected too.
void RequirePositive(float value, const char* what) {
    if (!(value > 0.0f)) {
        throw std::invalid_argument(std::string("primitive mesh: ") + what + " " +
                                    std::to_string(value) + " must be above 0");
    }
}

void RequireAtLeast(int value, int least, const char* what) {
    if (value < least) {
        throw std::invalid_argument(std::string("primitive mesh: ") + what + " " +
                                    std::to_string(value) + " must be at least " +
                                    std::to_string(least));
    }
}

}  // namespace

// On each face u points right and v up as seen from outside, so a texture is not mirrored on any
// side.
std::unique_ptr<Mesh> PrimitiveMesh::Box(const Vector3& size) {
    RequirePositive(size.x, "box width");
    RequirePositive(size.y, "box height");
    RequirePositive(size.z, "box depth");
    const Vector3 h = size * 0.5f;
    Builder b;
    b.Face({0, 0, -h.z}, Vector3::back, {h.x, 0, 0}, {0, h.y, 0}, 1, 1);
    b.Face({0, 0, h.z}, Vector3::forward, {-h.x, 0, 0}, {0, h.y, 0}, 1, 1);
    b.Face({-h.x, 0, 0}, Vector3::left, {0, 0, -h.z}, {0, h.y, 0}, 1, 1);
    b.Face({h.x, 0, 0}, Vector3::right, {0, 0, h.z}, {0, h.y, 0}, 1, 1);
    b.Face({0, h.y, 0}, Vector3::up, {h.x, 0, 0}, {0, 0, h.z}, 1, 1);
    b.Face({0, -h.y, 0}, Vector3::down, {h.x, 0, 0}, {0, 0, -h.z}, 1, 1);
    return b.Build("Cube");
}

// Has (subdivisions + 1) squared vertices: the default 10 gives 121 vertices and 200 triangles.
std::unique_ptr<Mesh> PrimitiveMesh::Plane(float width, float depth, int subdivisions) {
    RequirePositive(width, "plane width");
    RequirePositive(depth, "plane depth");
    RequireAtLeast(subdivisions, 1, "plane subdivisions");
    Builder b;
    b.Face(Vector3::zero, Vector3::up, {width * 0.5f, 0, 0}, {0, 0, depth * 0.5f}, subdivisions,
           subdivisions);
    return b.Build("Plane");
}

// The caps get their own vertices instead of sharing the wall's, since a rim vertex needs a
// vertical normal there and a horizontal one on the wall. The default 24 segments give 50 wall and
// 50 cap vertices.
std::unique_ptr<Mesh> PrimitiveMesh::Cylinder(float radius, float height, int segments) {
    RequirePositive(radius, "cylinder radius");
    RequirePositive(height, "cylinder height");
    RequireAtLeast(segments, 3, "cylinder segments");
    const float h = height * 0.5f;
    Builder b;
    const int bottom = b.Ring(-h, radius, Vector3::zero, 1.0f, 0.0f, segments);
    const int top = b.Ring(h, radius, Vector3::zero, 1.0f, 1.0f, segments);
    b.Strip(bottom, top, segments);
    for (float side : {-1.0f, 1.0f}) {
        const Vector3 n(0, side, 0);
        const int centre = b.Add({0, h * side, 0}, n, {0.5f, 0.5f});
        const int rim = static_cast<int>(b.positions.size());
        for (int i = 0; i < segments; ++i) {
            const float angle = 2.0f * Mathf::PI * static_cast<float>(i) / segments;
            const float s = std::sin(angle), c = std::cos(angle);
            b.Add({s * radius, h * side, c * radius}, n, {0.5f + s * 0.5f, 0.5f + c * 0.5f});
        }
        // Cap UVs are a flat disc without a seam, so the last triangle wraps to the first rim
        // vertex.
        for (int i = 0; i < segments; ++i)
            b.Triangle(centre, rim + i, rim + (i + 1) % segments);
    }
    return b.Build("Cylinder");
}

std::unique_ptr<Mesh> PrimitiveMesh::Sphere(float radius, int segments, int rings) {
    RequirePositive(radius, "sphere radius");
    RequireAtLeast(segments, 3, "sphere segments");
    RequireAtLeast(rings, 2, "sphere rings");
    Builder b;
    int previous = -1;
    for (int r = 0; r <= rings; ++r) {
        // Runs from the bottom pole (0) to the top pole (pi). Each pole is still a full ring, with
        // radius near zero, so every vertex there keeps its own u.
        const float theta = Mathf::PI * static_cast<float>(r) / rings;
        const float y = -std::cos(theta);
        const int ring = b.Ring(y * radius, std::sin(theta) * radius, Vector3(0, y, 0),
                                std::sin(theta), static_cast<float>(r) / rings, segments);
        if (previous >= 0)
            b.Strip(previous, ring, segments);
        previous = ring;
    }
    return b.Build("Sphere");
}

std::unique_ptr<Mesh> PrimitiveMesh::Capsule(float radius, float height, int segments,
                                             int capRings) {
    RequirePositive(radius, "capsule radius");
    RequirePositive(height, "capsule height");
    // A shorter capsule would make half negative and the caps would cross; equal is allowed and
    // leaves a wall of zero height.
    if (height < 2.0f * radius) {
        throw std::invalid_argument("primitive mesh: capsule height " + std::to_string(height) +
                                    " is below its diameter " + std::to_string(2.0f * radius));
    }
    RequireAtLeast(segments, 3, "capsule segments");
    RequireAtLeast(capRings, 1, "capsule cap rings");
    const float half = height * 0.5f - radius;  // centre height of each hemisphere
    Builder b;
    int previous = -1;
    // Bottom pole up to the equator of the lower cap, then the upper cap's equator to its pole.
    for (int cap = 0; cap < 2; ++cap) {
        for (int r = 0; r <= capRings; ++r) {
            // Both caps include the equator, at theta = pi/2 but different centres, so the strip
            // between those two rings is the straight wall.
            const float theta =
                Mathf::PI * 0.5f * static_cast<float>(cap * capRings + r) / capRings;
            const float y = -std::cos(theta);
            const float centre = cap == 0 ? -half : half;
            // v follows height rather than angle: with radius 0.5 and height 2 the poles get 0 and
            // 1 and the equators 0.25 and 0.75.
            const float v = (centre + y * radius) / height + 0.5f;
            const int ring = b.Ring(centre + y * radius, std::sin(theta) * radius, Vector3(0, y, 0),
                                    std::sin(theta), v, segments);
            if (previous >= 0)
                b.Strip(previous, ring, segments);
            previous = ring;
        }
    }
    return b.Build("Capsule");
}

}  // namespace engine
