/*
 * Holds the GLSL text of the built-in programs as pairs of vertex and fragment bodies and hands
 * out each pair by reference. The five mesh programs begin with the same macro text, so they share
 * attribute locations, the view-projection uniform and the normal transform; the particle and
 * overlay programs declare their own inputs. Adjacent literals are joined at compile time, and the
 * single comma inside each initializer is what ends the vertex body and starts the fragment one.
 */
#include "engine/render/gl/ShaderSource.h"

namespace engine::gl {

namespace {

// Shared by every mesh program: one instance's model matrix, and normals carried by it. The
// inverse transpose of a rotation-and-scale matrix is the matrix itself with each axis divided
// by its squared length, which saves an inverse per vertex.
#define HS_MESH_INPUTS                                                        \
    "layout(location = 0) in vec3 a_position;\n"                              \
    "layout(location = 1) in vec3 a_normal;\n"                                \
    "layout(location = 3) in vec3 a_smoothNormal;\n"                          \
    "layout(location = 4) in mat4 i_model;\n"                                 \
    "uniform mat4 u_viewProj;\n"                                              \
    "vec3 NormalToWorld(vec3 n) {\n"                                          \
    "    mat3 m = mat3(i_model);\n"                                           \
    "    vec3 s = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));\n" \
    "    return m * (n / max(s, vec3(1e-12)));\n"                             \
    "}\n"

// The light-space position is passed undivided; the fragment body divides by w and maps -1..1 to
// 0..1 for the lookup. Points outside the map's sides or beyond its far end count as lit. The bias
// grows from 0.0015 facing the light to 0.004 at grazing angles, and the shadow scales only the
// directional term, so ambient remains. u_toLight must have unit length for the dot product to be
// a cosine: at 0 the diffuse is 0.35 / 1.35, about 0.26, and it reaches 0 at -0.35.
const ShaderSource kLit{
    HS_MESH_INPUTS
    "uniform mat4 u_lightViewProj;\n"
    "out vec3 v_normal;\n"
    "out vec4 v_lightPos;\n"
    "void main() {\n"
    "    vec4 world = i_model * vec4(a_position, 1.0);\n"
    "    v_normal = NormalToWorld(a_normal);\n"
    "    v_lightPos = u_lightViewProj * world;\n"
    "    gl_Position = u_viewProj * world;\n"
    "}\n",

    "in vec3 v_normal;\n"
    "in vec4 v_lightPos;\n"
    "uniform vec4 u_color;\n"
    "uniform vec3 u_toLight;\n"
    "uniform vec3 u_lightColor;\n"
    "uniform vec3 u_skyColor;\n"
    "uniform vec3 u_groundColor;\n"
    "uniform float u_shadowStrength;\n"
    "uniform sampler2DShadow u_shadowMap;\n"
    "out vec4 o_color;\n"
    "float ShadowLight(float ndl) {\n"
    "    vec3 p = v_lightPos.xyz / v_lightPos.w * 0.5 + 0.5;\n"
    "    if (u_shadowStrength <= 0.0 || p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 ||\n"
    "        p.z > 1.0) return 1.0;\n"
    "    float bias = mix(0.004, 0.0015, clamp(ndl, 0.0, 1.0));\n"
    // One lookup: the map's linear compare filters 2x2 texels, enough for a soft edge at
    // a quarter of the cost of four.
    "    float lit = texture(u_shadowMap, vec3(p.xy, p.z - bias));\n"
    "    return mix(1.0, lit, u_shadowStrength);\n"
    "}\n"
    "void main() {\n"
    "    vec3 n = normalize(v_normal);\n"
    "    if (!gl_FrontFacing) n = -n;\n"
    "    float ndl = dot(n, u_toLight);\n"
    // Wrapped diffuse keeps the side away from the light readable: the soft, flat look.
    "    float diffuse = clamp((ndl + 0.35) / 1.35, 0.0, 1.0);\n"
    "    vec3 ambient = mix(u_groundColor, u_skyColor, n.y * 0.5 + 0.5);\n"
    "    vec3 light = ambient + u_lightColor * diffuse * ShadowLight(ndl);\n"
    "    o_color = vec4(u_color.rgb * light, u_color.a);\n"
    "}\n"};

// The colour is written exactly as given, without the clamp that the outline fill applies. The
// normal attributes from the shared text are declared but not used here.
const ShaderSource kUnlit{HS_MESH_INPUTS
                          "void main() {\n"
                          "    gl_Position = u_viewProj * (i_model * vec4(a_position, 1.0));\n"
                          "}\n",

                          "uniform vec4 u_color;\n"
                          "out vec4 o_color;\n"
                          "void main() { o_color = u_color; }\n"};

// Depth comes from gl_Position alone; the white output carries no information. For the lookup in
// kLit to compare like with like, u_viewProj must here hold the same matrix that kLit receives as
// u_lightViewProj.
const ShaderSource kShadowDepth{
    HS_MESH_INPUTS
    "void main() {\n"
    "    gl_Position = u_viewProj * (i_model * vec4(a_position, 1.0));\n"
    "}\n",

    "out vec4 o_color;\n"
    "void main() { o_color = vec4(1.0); }\n"};

// Nothing in the text touches the stencil: that is GL state set around the draw. The body still
// outputs a zero colour, so leaving the picture unchanged depends on the colour mask.
const ShaderSource kOutlineMask{
    HS_MESH_INPUTS
    "void main() {\n"
    "    gl_Position = u_viewProj * (i_model * vec4(a_position, 1.0));\n"
    "}\n",

    "out vec4 o_color;\n"
    "void main() { o_color = vec4(0.0); }\n"};

// The width is in thousandths of the viewport height, so an outline looks the same at any
// distance, in either projection and at any resolution.
const ShaderSource kOutlineFill{
    HS_MESH_INPUTS
    "uniform float u_outlineWidth;\n"
    "uniform vec2 u_viewportSize;\n"
    "void main() {\n"
    "    vec4 clip = u_viewProj * (i_model * vec4(a_position, 1.0));\n"
    "    vec3 n = NormalToWorld(a_smoothNormal);\n"
    "    vec2 dir = (u_viewProj * vec4(n, 0.0)).xy * u_viewportSize;\n"
    "    float len = length(dir);\n"
    "    if (len > 1e-6) {\n"
    "        vec2 pixels = dir / len * (u_outlineWidth * 0.001 * u_viewportSize.y);\n"
    "        clip.xy += pixels * 2.0 / u_viewportSize * clip.w;\n"
    "    }\n"
    "    gl_Position = clip;\n"
    "}\n",

    "uniform vec4 u_color;\n"
    "out vec4 o_color;\n"
    "void main() { o_color = clamp(u_color, 0.0, 1.0); }\n"};

// The quad is spanned by the camera's right and up vectors, so it faces the view without a model
// matrix. Corners at -0.5 and 0.5 give offsets of -1 and 1, which puts the disc's rim on the
// quad's sides and makes i_center.w the diameter. Alpha fades from 0.75 of the radius to the rim,
// and fragments at or below 0.004 are discarded, so the quad's empty corners write neither colour
// nor depth.
const ShaderSource kParticles{
    "layout(location = 0) in vec2 a_corner;\n"
    "layout(location = 1) in vec4 i_center;\n"
    "layout(location = 2) in vec4 i_color;\n"
    "uniform mat4 u_viewProj;\n"
    "uniform vec3 u_cameraRight;\n"
    "uniform vec3 u_cameraUp;\n"
    "uniform vec4 u_color;\n"
    "out vec2 v_offset;\n"
    "out vec4 v_color;\n"
    "void main() {\n"
    "    vec3 p = i_center.xyz + (u_cameraRight * a_corner.x + u_cameraUp * a_corner.y) * "
    "i_center.w;\n"
    "    v_offset = a_corner * 2.0;\n"
    "    v_color = i_color * u_color;\n"
    "    gl_Position = u_viewProj * vec4(p, 1.0);\n"
    "}\n",

    "in vec2 v_offset;\n"
    "in vec4 v_color;\n"
    "out vec4 o_color;\n"
    "void main() {\n"
    "    float alpha = v_color.a * (1.0 - smoothstep(0.75, 1.0, length(v_offset)));\n"
    "    if (alpha <= 0.004) discard;\n"
    "    o_color = vec4(v_color.rgb, alpha);\n"
    "}\n"};

// Maps 0..u_screenSize to clip space -1..1: x = 200 on a screen 800 wide gives -0.5. There is no
// vertical flip, so y = 0 lands on the bottom edge of clip space.
const ShaderSource kOverlay{
    "layout(location = 0) in vec2 a_position;\n"
    "layout(location = 1) in vec2 a_uv;\n"
    "layout(location = 2) in vec4 a_color;\n"
    "uniform vec2 u_screenSize;\n"
    "out vec2 v_uv;\n"
    "out vec4 v_color;\n"
    "void main() {\n"
    "    v_uv = a_uv;\n"
    "    v_color = a_color;\n"
    "    gl_Position = vec4(a_position / u_screenSize * 2.0 - 1.0, 0.0, 1.0);\n"
    "}\n",

    "in vec2 v_uv;\n"
    "in vec4 v_color;\n"
    "uniform sampler2D u_texture;\n"
    "out vec4 o_color;\n"
    "void main() { o_color = texture(u_texture, v_uv) * v_color; }\n"};

#undef HS_MESH_INPUTS

}  // namespace

const ShaderSource& ShaderSource::Lit() {
    return kLit;
}
const ShaderSource& ShaderSource::Unlit() {
    return kUnlit;
}
const ShaderSource& ShaderSource::ShadowDepth() {
    return kShadowDepth;
}
const ShaderSource& ShaderSource::OutlineMask() {
    return kOutlineMask;
}
// The normal is projected to a pixel direction, scaled to the width, then turned back into clip
// units. A width of 3 at a height of 1080 gives 3.24 pixels; multiplying by clip.w cancels the
// later perspective divide. A normal pointing straight along the view has no usable direction, so
// its vertex stays put.
const ShaderSource& ShaderSource::OutlineFill() {
    return kOutlineFill;
}
const ShaderSource& ShaderSource::Particles() {
    return kParticles;
}
// Locations 0 to 2 mean 2D position, uv and colour here, so a vertex layout set up for the mesh
// programs does not fit this one.
const ShaderSource& ShaderSource::Overlay() {
    return kOverlay;
}

}  // namespace engine::gl
