#pragma once

namespace engine::gl {

/// GLSL bodies of the built-in programs, written in the common subset of GLSL 3.30 core and
/// GLSL ES 3.00; ShaderProgram prepends the version line and precision qualifiers.
/// Vertex attribute locations: 0 position, 1 normal, 2 uv0, 3 smoothed normal (uv3),
/// 4..7 per-instance model matrix.
struct ShaderSource {
    const char* vertex;
    const char* fragment;

    /// Lit flat colour with a soft directional light, hemisphere ambient and shadow-map lookup.
    static const ShaderSource& Lit();
    /// Plain colour, no lighting.
    static const ShaderSource& Unlit();
    /// Depth-only pass for the shadow map.
    static const ShaderSource& ShadowDepth();
    /// Silhouette into the stencil buffer; writes no colour.
    static const ShaderSource& OutlineMask();
    /// Mesh pushed out along the smoothed normals by a screen-relative width.
    static const ShaderSource& OutlineFill();
    /// Camera-facing round particles, one instance per particle.
    static const ShaderSource& Particles();
    /// Screen-space textured quads of the UI overlay.
    static const ShaderSource& Overlay();
};

}  // namespace engine::gl
