#pragma once

#include <memory>

#include "engine/render/Mesh.h"

// Builds the wedge that matches a sight cone: the sensor's gizmo and the destroyer's trigger.
struct MeshTools {
    MeshTools() = delete;

    // A wedge with its inner edge on the local y axis from 0 to `height`, opening `angle`
    // degrees to each side of +z and reaching `distance`: two flat sides and a far face of ten
    // segments with their top and bottom, 44 triangles with three vertices each (132 vertices,
    // indices 0..131), normals recalculated.
    static std::unique_ptr<engine::Mesh> CreateWedgeMesh(float distance, float angle, float height);
};
