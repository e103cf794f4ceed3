/*
 * Draws a RenderFrame with OpenGL into an offscreen target, copies its colour to the window and
 * presents it. Draw works in a fixed order: resize the target, upload the instance and particle
 * arrays, render the shadow map, run the cameras in list order, then the overlay, then the copy.
 * Batches hold offsets into those two shared arrays, so both must be uploaded before the first
 * pass. Meshes and UI images are uploaded on first use and cached by address, with versions to
 * catch edits. GL state outlives a pass, which is why masks and tests are set again so often.
 */
#include "engine/render/GlRenderBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Window.h"
#include "engine/render/gl/ShaderProgram.h"

namespace engine {

namespace {

// Must equal the sum of the attribute sizes in Upload (3 + 3 + 2 + 3) and the length of its
// `values` array; the vertex stride is 11 * 4 = 44 bytes.
constexpr int kFloatsPerVertex = 11;  // position 3, normal 3, uv0 2, smoothed normal 3
constexpr GLsizei kInstanceStride = sizeof(Matrix4x4);
// The shadow map stays on unit 1 for the camera passes, so UI textures bound on unit 0 don't
// displace it.
constexpr GLuint kShadowUnit = 1;
constexpr int64_t kTextureKeepFrames = 300;  // an image unused this long loses its texture

// Depth comparisons by "_ZTest" value: 0 disabled, 1 never ... 8 always.
GLenum DepthFunction(float zTest) {
    // The float is rounded first, so 4.6 becomes 5 and gives GL_GREATER. Value 4 and anything
    // outside 0..8 fall to the default, GL_LEQUAL. Value 0 maps to GL_ALWAYS rather than turning
    // the depth test off, because GL also stops depth writes while the test is disabled.
    switch (static_cast<int>(std::lround(zTest))) {
        case 1:
            return GL_NEVER;
        case 2:
            return GL_LESS;
        case 3:
            return GL_EQUAL;
        case 5:
            return GL_GREATER;
        case 6:
            return GL_NOTEQUAL;
        case 7:
            return GL_GEQUAL;
        case 0:
        case 8:
            return GL_ALWAYS;
        default:
            return GL_LEQUAL;
    }
}

// GL objects for one mesh. `version` is the mesh version the buffers were filled from; Upload
// refills them when it differs.
struct GpuMesh {
    Ref<Mesh> mesh;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    // Ranges into the one index buffer shared by the submeshes: two submeshes of 6 and 12 indices
    // give (0, 6) and (6, 12).
    std::vector<std::pair<int, int>> subMeshes;  // first index, index count
};

// GL texture for one image address. No reference to the image is held, so `identity` tells whether
// the address now belongs to a different image and `version` whether its pixels changed.
// `lastUsed` is the frame number PurgeOldTextures measures age from.
struct GpuTexture {
    uint64_t identity = 0;
    uint32_t version = 0;
    GLuint texture = 0;
    int64_t lastUsed = 0;
};

}  // namespace

// Owns the GL objects and caches behind GlRenderBackend. It keeps a reference to the window, which
// must therefore outlive it, and the GL calls in its methods need the window's context to be
// current.
struct GlRenderBackend::Impl {
    Window& window;
    std::unique_ptr<gl::ShaderProgram> lit, unlit, shadowDepth, mask, fill, particles, overlay;

    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    int targetWidth = 0, targetHeight = 0;
    // True once the target holds a complete picture at its present size; ResizeTarget clears it
    // and Draw sets it.
    bool drewFrame = false;

    GLuint shadowFbo = 0, shadowMap = 0;
    int shadowSize = 0;

    GLuint instanceVbo = 0;
    GLuint particleVao = 0, particleCornerVbo = 0, particleVbo = 0;
    GLuint overlayVao = 0, overlayVbo = 0, overlayIbo = 0;
    // Number of quads the overlay index buffer covers, not the number drawn. It grows in
    // OverlayPass and is not reduced.
    int overlayQuadCapacity = 0;
    GLuint whiteTexture = 0;

    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Image*, GpuTexture> textures;
    // Identities of images already logged as malformed, so that a bad image drawn frame after
    // frame is reported once.
    std::vector<uint64_t> reportedImages;
    int64_t frameNumber = 0;

    explicit Impl(Window& w) : window(w) {}

    // GL ignores the name 0 in these delete calls, so this also works when Init threw before
    // creating some of the objects. The shader programs are members and are released after this
    // body has run.
    ~Impl() {
        for (auto& [key, m] : meshes)
            Free(m);
        for (auto& [key, t] : textures)
            glDeleteTextures(1, &t.texture);
        glDeleteTextures(1, &whiteTexture);
        glDeleteBuffers(1, &instanceVbo);
        glDeleteBuffers(1, &particleCornerVbo);
        glDeleteBuffers(1, &particleVbo);
        glDeleteVertexArrays(1, &particleVao);
        glDeleteBuffers(1, &overlayVbo);
        glDeleteBuffers(1, &overlayIbo);
        glDeleteVertexArrays(1, &overlayVao);
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteTextures(1, &shadowMap);
        glDeleteFramebuffers(1, &sceneFbo);
        glDeleteRenderbuffers(1, &sceneColor);
        glDeleteRenderbuffers(1, &sceneDepth);
    }

    static void Free(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }

    // Compiles the programs and creates the fixed GL objects. It is kept apart from the
    // constructor so that a throw from here still runs ~Impl, since the Impl is complete by then.
    // instanceVbo has to exist before the first Upload, which binds it.
    void Init() {
        const bool gles = window.gles();
        lit = std::make_unique<gl::ShaderProgram>(gl::ShaderSource::Lit(), gles, "lit");
        unlit = std::make_unique<gl::ShaderProgram>(gl::ShaderSource::Unlit(), gles, "unlit");
        shadowDepth =
            std::make_unique<gl::ShaderProgram>(gl::ShaderSource::ShadowDepth(), gles, "shadow");
        mask = std::make_unique<gl::ShaderProgram>(gl::ShaderSource::OutlineMask(), gles,
                                                   "outline mask");
        fill = std::make_unique<gl::ShaderProgram>(gl::ShaderSource::OutlineFill(), gles,
                                                   "outline fill");
        particles =
            std::make_unique<gl::ShaderProgram>(gl::ShaderSource::Particles(), gles, "particles");
        overlay = std::make_unique<gl::ShaderProgram>(gl::ShaderSource::Overlay(), gles, "overlay");

        glGenBuffers(1, &instanceVbo);

        // Particles: one quad, instanced per particle.
        const float corners[8] = {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f};
        // The corners are in triangle strip order: the first three form one triangle and the last
        // three the other, so four vertices draw the quad without an index buffer.
        glGenVertexArrays(1, &particleVao);
        glBindVertexArray(particleVao);
        glGenBuffers(1, &particleCornerVbo);
        glBindBuffer(GL_ARRAY_BUFFER, particleCornerVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glGenBuffers(1, &particleVbo);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        // Attributes 1 and 2 step once per particle instead of once per corner. Their pointers are
        // set in DrawParticles, because the byte offset changes with the batch.
        for (GLuint a : {1u, 2u}) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }

        glGenVertexArrays(1, &overlayVao);
        glBindVertexArray(overlayVao);
        glGenBuffers(1, &overlayVbo);
        glGenBuffers(1, &overlayIbo);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
        // The index buffer binding is stored in the bound vertex array, so overlayVao has to be
        // bound here; drawing then needs no further index bind.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo);
        // Overlay vertex: position 2, uv 2, colour 4, at byte offsets 0, 8 and 16 of a 32-byte
        // stride. OverlayPass writes its floats in this order.
        const GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(2 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(4 * sizeof(float)));
        glBindVertexArray(0);

        // A single white pixel stands in for a missing or malformed image: multiplied by the
        // quad's colour it leaves that colour unchanged.
        const uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &whiteTexture);
        glBindTexture(GL_TEXTURE_2D, whiteTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        SetSampling(GL_NEAREST);

        glGenFramebuffers(1, &shadowFbo);
        glGenTextures(1, &shadowMap);
        glGenFramebuffers(1, &sceneFbo);
        glGenRenderbuffers(1, &sceneColor);
        glGenRenderbuffers(1, &sceneDepth);
        ResizeTarget(window.pixelWidth(), window.pixelHeight());
        ResizeShadowMap(1024);
    }

    // Applies to the texture bound to GL_TEXTURE_2D on the active unit, so bind first. The
    // minifying filter must be replaced because GL's default expects mipmaps, and a texture with
    // just level 0 would count as incomplete.
    static void SetSampling(GLint filter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // Gives the offscreen target new storage when the size changes. Sizes below 1 become 1, so a
    // 0x0 window still gets a valid 1x1 target. The size is recorded after the completeness check;
    // if that throws, the next call tries again instead of returning early.
    void ResizeTarget(int w, int h) {
        w = std::max(w, 1);
        h = std::max(h, 1);
        if (w == targetWidth && h == targetHeight)
            return;
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        // Depth and stencil share one buffer; the outline programs need the stencil part.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  sceneColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  sceneDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            throw std::runtime_error("offscreen target of " + std::to_string(w) + "x" +
                                     std::to_string(h) + " is incomplete");
        }
        targetWidth = w;
        targetHeight = h;
        // New storage has undefined contents, so ReadPixels must refuse until the next Draw has
        // finished.
        drewFrame = false;
    }

    // Reallocates the square depth texture when `size` changes. An unchanged size returns before
    // binding anything, so callers can't count on shadowFbo being bound afterwards.
    void ResizeShadowMap(int size) {
        if (size == shadowSize)
            return;
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        SetSampling(GL_LINEAR);
        // Makes shadow lookups return a comparison result instead of a depth: a point passes when
        // its depth is <= the stored one. With linear filtering the results may be blended, which
        // softens shadow edges. A map cleared to 1.0 passes for depths up to 1.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
        // The framebuffer has no colour attachment, so drawing to and reading from colour are both
        // switched off.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            throw std::runtime_error("shadow map of " + std::to_string(size) + " is incomplete");
        }
        shadowSize = size;
        // A cleared map lights everything until the first shadow pass.
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    // ---- meshes ----

    GpuMesh& Upload(const Mesh& mesh) {
        // Returns the GPU copy of `mesh`, filling it if needed. An entry is reused as it stands
        // when its Ref still holds and the version matches. The Ref test matters because the key
        // is a bare address: a new mesh may be allocated where a dead one was, perhaps with the
        // same version number.
        auto it = meshes.find(&mesh);
        if (it != meshes.end() && it->second.mesh && it->second.version == mesh.version()) {
            return it->second;
        }
        // The vertex array and buffers are created once per entry. Later versions refill the same
        // buffer names, so the attribute pointers recorded here stay valid.
        if (it == meshes.end()) {
            it = meshes.emplace(&mesh, GpuMesh{}).first;
            GpuMesh& g = it->second;
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            const GLsizei stride = kFloatsPerVertex * sizeof(float);
            const int sizes[4] = {3, 3, 2, 3};
            int offset = 0;
            for (GLuint a = 0; a < 4; ++a) {
                glEnableVertexAttribArray(a);
                // With sizes 3, 3, 2, 3 the attributes start at bytes 0, 12, 24 and 32 of the
                // vertex.
                glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<const void*>(offset * sizeof(float)));
                offset += sizes[a];
            }
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            // Attributes 4 to 7 are the four columns of the instance matrix and advance once per
            // instance. DrawMesh sets their pointers, since they depend on the batch's first
            // instance.
            for (GLuint a = 4; a < 8; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        }
        GpuMesh& g = it->second;
        g.mesh = const_cast<Mesh*>(&mesh);
        g.version = mesh.version();

        const auto& positions = mesh.vertices();
        // Holds computed normals for the length of the function, so that `normals` below can refer
        // either to them or to the mesh's own without copying the latter.
        const std::vector<Vector3> computed =
            mesh.normals().empty() ? mesh.ComputeNormals() : std::vector<Vector3>();
        const auto& normals = mesh.normals().empty() ? computed : mesh.normals();
        const auto& uv0 = mesh.uvs(0);
        const auto& smooth = mesh.uvs(3);
        std::vector<float> data(positions.size() * kFloatsPerVertex);
        for (size_t i = 0; i < positions.size(); ++i) {
            float* v = &data[i * kFloatsPerVertex];
            const Vector3& n = normals[i];
            // Without channel 3 the outline follows the plain normals.
            const Vector3 s = smooth.empty() ? n : Vector3(smooth[i]);
            // A mesh without channel 0 gets zero uvs, so the vertex layout is the same for meshes
            // with and without them.
            const Vector4 uv = uv0.empty() ? Vector4() : uv0[i];
            const float values[kFloatsPerVertex] = {positions[i].x,
                                                    positions[i].y,
                                                    positions[i].z,
                                                    n.x,
                                                    n.y,
                                                    n.z,
                                                    uv.x,
                                                    uv.y,
                                                    s.x,
                                                    s.y,
                                                    s.z};
            std::copy(values, values + kFloatsPerVertex, v);
        }
        std::vector<uint32_t> indices;
        g.subMeshes.clear();
        for (int s = 0; s < mesh.subMeshCount(); ++s) {
            const auto& tris = mesh.GetTriangles(s);
            // The start is taken before the triangles are appended, so it is the position of this
            // submesh's first index. The indices go in unchanged because the submeshes share one
            // vertex list.
            g.subMeshes.emplace_back(static_cast<int>(indices.size()),
                                     static_cast<int>(tris.size()));
            indices.insert(indices.end(), tris.begin(), tris.end());
        }
        // The vertex array is bound before the index buffer; otherwise the element binding would
        // be written into whichever vertex array was bound last.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                     data.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
        return g;
    }

    // Frees entries whose Ref no longer holds a mesh. Draw calls it before the passes, so no
    // GpuMesh reference from Upload is in use while entries are erased.
    void PurgeDeadMeshes() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (!it->second.mesh) {
                Free(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Draws one batch with whatever program and state are current; Prepare or ShadowPass must have
    // set them. `batch.subMesh` has to be a valid submesh index, as it is not checked here.
    void DrawMesh(const MeshBatch& batch) {
        GpuMesh& g = Upload(*batch.mesh);
        const auto [first, count] = g.subMeshes[static_cast<size_t>(batch.subMesh)];
        if (count == 0 || batch.instanceCount == 0)
            return;
        glBindVertexArray(g.vao);
        // glVertexAttribPointer records the buffer bound at that moment, and Upload may have left
        // another one bound.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        for (GLuint column = 0; column < 4; ++column) {
            // Moves the matrix columns to the batch's first instance. With 64-byte matrices,
            // column 2 of a batch starting at instance 3 is read from byte 3 * 64 + 2 * 16 = 224.
            glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                                  reinterpret_cast<const void*>(
                                      static_cast<size_t>(batch.firstInstance) * kInstanceStride +
                                      column * 4 * sizeof(float)));
        }
        // Clockwise triangles are front faces here. A mirroring transform reverses the winding on
        // screen, so the rule is flipped for it; otherwise culling would remove the wrong side.
        glFrontFace(batch.mirrored ? GL_CCW : GL_CW);
        glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(first * sizeof(uint32_t)),
                                batch.instanceCount);
    }

    // ---- textures ----

    GLuint Texture(const Image* image) {
        // Returns the texture to bind for `image`, uploading it when it is new or changed. It
        // falls back to the white pixel for null, empty or wrongly sized images. A cached texture
        // comes back without being bound, so the caller has to bind the result.
        if (image == nullptr)
            return whiteTexture;
        // Four bytes per pixel, so a 2x3 image needs 24. Negative sides are raised to 0 first,
        // since converting them to size_t would give a huge number.
        const size_t expected = static_cast<size_t>(std::max(image->width, 0)) *
                                static_cast<size_t>(std::max(image->height, 0)) * 4;
        if (image->width <= 0 || image->height <= 0 || image->rgba.size() != expected) {
            const uint64_t id = image->identity.value;
            if (std::find(reportedImages.begin(), reportedImages.end(), id) ==
                reportedImages.end()) {
                reportedImages.push_back(id);
                Log::Error("UI image of " + std::to_string(image->width) + "x" +
                           std::to_string(image->height) + " holds " +
                           std::to_string(image->rgba.size()) + " bytes, expected " +
                           std::to_string(expected) + "; drawn as a plain colour");
            }
            return whiteTexture;
        }
        GpuTexture& t = textures[image];
        // operator[] adds an empty entry for a new address, and texture 0 marks it as not
        // uploaded. A differing identity means the address now holds another image; the existing
        // GL name is reused for it.
        if (t.texture == 0 || t.identity != image->identity.value || t.version != image->version) {
            if (t.texture == 0)
                glGenTextures(1, &t.texture);
            glBindTexture(GL_TEXTURE_2D, t.texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, image->rgba.data());
            SetSampling(GL_LINEAR);
            t.identity = image->identity.value;
            t.version = image->version;
        }
        t.lastUsed = frameNumber;
        return t.texture;
    }

    // Textures of images not drawn for a while are dropped: their images may be gone.
    void PurgeOldTextures() {
        for (auto it = textures.begin(); it != textures.end();) {
            // A texture last used in frame 100 is kept through frame 400 and deleted in frame 401.
            // If the image is drawn again later, Texture uploads it anew.
            if (frameNumber - it->second.lastUsed > kTextureKeepFrames) {
                glDeleteTextures(1, &it->second.texture);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    // ---- passes ----

    static void SetMatrix(gl::ShaderProgram& p, const char* name, const Matrix4x4& m) {
        // glUniform calls act on the program in use, so `p` must have been made current with Use()
        // before this and the two helpers below.
        glUniformMatrix4fv(p.Uniform(name), 1, GL_FALSE, m.m);
    }
    static void SetColor(gl::ShaderProgram& p, const char* name, const Color& c) {
        glUniform4f(p.Uniform(name), c.r, c.g, c.b, c.a);
    }
    static void SetVector(gl::ShaderProgram& p, const char* name, const Vector3& v) {
        glUniform3f(p.Uniform(name), v.x, v.y, v.z);
    }

    void ShadowPass(const RenderFrame& frame) {
        // Renders the casters' depth as seen from the light. It runs before the cameras, which
        // sample the result.
        ResizeShadowMap(frame.light.shadowMapSize);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, shadowSize, shadowSize);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_STENCIL_TEST);
        // Faces turned away from the light are hidden behind those that face it (closed
        // meshes); skipping them halves the pass.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glEnable(GL_DEPTH_TEST);
        // glClear obeys the depth mask, and the previous frame may have ended with depth writes
        // off, so this must come before the clear.
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        glClear(GL_DEPTH_BUFFER_BIT);
        // The map is cleared even when shadows are off, so no old shadows remain in it; UseLit
        // also sets the strength to 0 in that case.
        if (!frame.light.shadows)
            return;
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depth slightly away from the light, more on steep slopes, so that lit
        // surfaces don't shadow themselves through rounding.
        glPolygonOffset(2.0f, 4.0f);
        shadowDepth->Use();
        SetMatrix(*shadowDepth, "u_viewProj", frame.light.lightViewProjection);
        for (const MeshBatch& batch : frame.light.casters)
            DrawMesh(batch);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    void UseLit(gl::ShaderProgram& p, const RenderFrame& frame, const CameraPass& pass) {
        p.Use();
        SetMatrix(p, "u_viewProj", pass.viewProjection);
        SetMatrix(p, "u_lightViewProj", frame.light.lightViewProjection);
        SetVector(p, "u_toLight", frame.light.toLight);
        const Color& c = frame.light.color;
        glUniform3f(p.Uniform("u_lightColor"), c.r, c.g, c.b);
        const Color& sky = frame.light.skyAmbient;
        glUniform3f(p.Uniform("u_skyColor"), sky.r, sky.g, sky.b);
        const Color& ground = frame.light.groundAmbient;
        glUniform3f(p.Uniform("u_groundColor"), ground.r, ground.g, ground.b);
        glUniform1f(p.Uniform("u_shadowStrength"),
                    frame.light.shadows ? frame.light.shadowStrength : 0.0f);
        glUniform1i(p.Uniform("u_shadowMap"), static_cast<GLint>(kShadowUnit));
    }

    // Sets program and state for one mesh batch of `material`.
    void Prepare(const Material& material, const RenderFrame& frame, const CameraPass& pass) {
        // Earlier batches may have left the stencil test on, colour writes off or depth writes
        // off, so these are reset before the program's own case changes them.
        const Shader& shader = material.shader();
        const bool blended = shader.blended();
        glDepthFunc(DepthFunction(material.GetFloat("_ZTest")));
        glDisable(GL_STENCIL_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        if (blended) {
            glEnable(GL_BLEND);
            // Alpha has its own factors so the target stays opaque: a source alpha of 0.25 over 1
            // gives 0.25 + 1 * 0.75 = 1. Using the source alpha as the factor there too would give
            // 0.0625 + 0.75 = 0.8125.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        // An unblended material also stops writing depth if its queue lies in the blended range,
        // so it doesn't hide blended draws that come after it.
        glDepthMask(blended || material.renderQueue() >= Shader::kFirstBlendedQueue ? GL_FALSE
                                                                                    : GL_TRUE);
        if (shader.twoSided()) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
        }
        switch (shader.program()) {
            case Shader::Program::Lit:
                UseLit(*lit, frame, pass);
                SetColor(*lit, "u_color", material.color());
                break;
            case Shader::Program::Unlit:
                unlit->Use();
                SetMatrix(*unlit, "u_viewProj", pass.viewProjection);
                SetColor(*unlit, "u_color", material.color());
                break;
            case Shader::Program::OutlineMask:
                // Writes 1 into the stencil where the mesh passes the depth test set by `_ZTest`,
                // and leaves colour and depth untouched.
                glDepthMask(GL_FALSE);
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                glEnable(GL_STENCIL_TEST);
                glStencilFunc(GL_ALWAYS, 1, 0xFF);
                glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
                mask->Use();
                SetMatrix(*mask, "u_viewProj", pass.viewProjection);
                break;
            case Shader::Program::OutlineFill:
                glDepthMask(GL_FALSE);
                glEnable(GL_STENCIL_TEST);
                // Draws where the stencil is not 1, that is outside the masked shape, which leaves
                // the rim. The mask batch therefore has to come earlier in the same camera pass.
                glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
                glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
                fill->Use();
                SetMatrix(*fill, "u_viewProj", pass.viewProjection);
                SetColor(*fill, "u_color", material.GetColor("_OutlineColor"));
                glUniform1f(fill->Uniform("u_outlineWidth"), material.GetFloat("_OutlineWidth"));
                // Size in pixels of this camera's rect, not of the whole target.
                glUniform2f(fill->Uniform("u_viewportSize"), pass.pixelRect.width,
                            pass.pixelRect.height);
                break;
            case Shader::Program::Particles:
                // A mesh drawn with the particle material: plain colour, blended.
                unlit->Use();
                SetMatrix(*unlit, "u_viewProj", pass.viewProjection);
                SetColor(*unlit, "u_color", material.color());
                break;
        }
    }

    void DrawParticles(const CameraPass& pass, const ParticleBatch& batch) {
        if (batch.particleCount == 0)
            return;
        // Sets its whole state itself because it doesn't go through Prepare, and a mesh batch may
        // have come just before it in the blended list.
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDepthFunc(DepthFunction(batch.material->GetFloat("_ZTest")));
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        particles->Use();
        SetMatrix(*particles, "u_viewProj", pass.viewProjection);
        SetVector(*particles, "u_cameraRight", pass.right);
        SetVector(*particles, "u_cameraUp", pass.up);
        SetColor(*particles, "u_color", batch.material->color());
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        // ParticleInstance is read as two groups of four floats, the second starting
        // sizeof(Vector4) bytes after the first. `base` skips the particles of earlier batches in
        // the shared buffer.
        const size_t base = static_cast<size_t>(batch.firstParticle) * sizeof(ParticleInstance);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<const void*>(base));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<const void*>(base + sizeof(Vector4)));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, batch.particleCount);
    }

    void CameraPassDraw(const RenderFrame& frame, const CameraPass& pass) {
        const GLint x = static_cast<GLint>(std::lround(pass.pixelRect.x));
        const GLint y = static_cast<GLint>(std::lround(pass.pixelRect.y));
        const GLsizei w = static_cast<GLsizei>(std::lround(pass.pixelRect.width));
        const GLsizei h = static_cast<GLsizei>(std::lround(pass.pixelRect.height));
        // Tested after rounding, so a rect 0.4 pixels wide counts as 0 and is skipped, clearing
        // nothing.
        if (w <= 0 || h <= 0)
            return;
        glViewport(x, y, w, h);
        // glViewport does not limit glClear; the scissor does. Without it one camera's clear would
        // wipe what others drew elsewhere on the target.
        glScissor(x, y, w, h);
        glEnable(GL_SCISSOR_TEST);
        // The masks apply to glClear as well, so they are opened before it.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        // The stencil is cleared for each camera drawn, even one that keeps colour and depth, so
        // outline masks from an earlier camera can't cut into this one's outlines.
        GLbitfield clear = GL_STENCIL_BUFFER_BIT;
        if (pass.clearDepth)
            clear |= GL_DEPTH_BUFFER_BIT;
        if (pass.clearColor) {
            glClearColor(pass.background.r, pass.background.g, pass.background.b, 1.0f);
            clear |= GL_COLOR_BUFFER_BIT;
        }
        glClear(clear);
        glEnable(GL_DEPTH_TEST);
        glCullFace(GL_BACK);

        // Both lists are drawn in the order given, with no sorting here. Meshes and particles
        // share the blended list so that they can be interleaved, and the opaque list goes first
        // so that blended draws are tested against its depth.
        for (const MeshBatch& batch : pass.opaque) {
            Prepare(*batch.material, frame, pass);
            DrawMesh(batch);
        }
        for (const BlendedDraw& draw : pass.blended) {
            if (draw.particles) {
                DrawParticles(pass, draw.particleBatch);
            } else {
                Prepare(*draw.mesh.material, frame, pass);
                DrawMesh(draw.mesh);
            }
        }
        glDisable(GL_STENCIL_TEST);
        // OverlayPass doesn't set the colour mask, so it relies on this reset when the last batch
        // was an outline mask.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glFrontFace(GL_CW);
    }

    void OverlayPass(const RenderFrame& frame) {
        // Draws the UI quads over the finished cameras. With the depth test off, later quads cover
        // earlier ones, so list order is stacking order.
        const auto& quads = frame.overlay.quads;
        if (quads.empty())
            return;
        glViewport(0, 0, targetWidth, targetHeight);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

        std::vector<float> vertices;
        // 4 corners of 8 floats make 32 floats per quad.
        vertices.reserve(quads.size() * 32);
        for (const UiQuad& q : quads) {
            const Vector2 uv[4] = {
                q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}};
            // The uvs go around the quad, (min, min), (max, min), (max, max), (min, max), and are
            // paired with q.Corner(0) to q.Corner(3) by index.
            for (int i = 0; i < 4; ++i) {
                const Vector2 p = q.Corner(i);
                vertices.insert(vertices.end(), {p.x, p.y, uv[i].x, uv[i].y, q.color.r, q.color.g,
                                                 q.color.b, q.color.a});
            }
        }
        glBindVertexArray(overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                     vertices.data(), GL_STREAM_DRAW);
        // The index pattern is the same for any set of quads, so it is rebuilt just when more are
        // needed, and for twice the count to make that rare: 10 quads after a capacity of 0 give
        // room for 20, or 120 indices.
        if (static_cast<int>(quads.size()) > overlayQuadCapacity) {
            overlayQuadCapacity = static_cast<int>(quads.size()) * 2;
            std::vector<uint32_t> indices;
            indices.reserve(static_cast<size_t>(overlayQuadCapacity) * 6);
            for (uint32_t i = 0; i < static_cast<uint32_t>(overlayQuadCapacity); ++i) {
                // Two triangles sharing the diagonal from corner 0 to corner 2; quad 1 uses
                // vertices 4, 5, 6 and 4, 6, 7.
                const uint32_t b = i * 4;
                indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                         GL_STATIC_DRAW);
        }
        overlay->Use();
        glUniform2f(overlay->Uniform("u_screenSize"), static_cast<float>(targetWidth),
                    static_cast<float>(targetHeight));
        glUniform1i(overlay->Uniform("u_texture"), 0);
        glActiveTexture(GL_TEXTURE0);
        size_t runStart = 0;
        // Joins neighbouring quads with the same image into one draw call without changing their
        // order. The loop runs one step past the end to flush the last run. For images A, A, B it
        // draws 12 indices from byte 0 at i = 2, then 6 indices from byte 2 * 6 * 4 = 48 at i = 3.
        for (size_t i = 1; i <= quads.size(); ++i) {
            if (i < quads.size() && quads[i].image == quads[runStart].image)
                continue;
            glBindTexture(GL_TEXTURE_2D, Texture(quads[runStart].image));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((i - runStart) * 6), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(runStart * 6 * sizeof(uint32_t)));
            runStart = i;
        }
    }

    void Draw(const RenderFrame& frame) {
        // Advanced before anything is drawn, as Texture stamps the textures it returns with this
        // number.
        ++frameNumber;
        ResizeTarget(frame.width, frame.height);
        PurgeDeadMeshes();

        // The whole frame's matrices go up in one piece; shadow casters and camera batches both
        // address them by first instance.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(frame.instances.size() * sizeof(Matrix4x4)),
                     frame.instances.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(frame.particles.size() * sizeof(ParticleInstance)),
                     frame.particles.data(), GL_STREAM_DRAW);

        ShadowPass(frame);

        // Bound after the shadow pass, which leaves its own framebuffer bound. The shadow map goes
        // to its unit here, and unit 0 is made active again for the UI textures.
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glActiveTexture(GL_TEXTURE0 + kShadowUnit);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        glActiveTexture(GL_TEXTURE0);
        glViewport(0, 0, targetWidth, targetHeight);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        // Clears the full target to black, so areas that no camera covers, or that a camera
        // doesn't clear, don't show the previous frame.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

        for (const CameraPass& pass : frame.cameras)
            CameraPassDraw(frame, pass);
        OverlayPass(frame);
        // Runs after the overlay, so images drawn in this frame have a fresh `lastUsed` and are
        // kept.
        PurgeOldTextures();
        glBindVertexArray(0);

        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The scissor test also applies to blits and would otherwise cut the copy down to the last
        // rect set.
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, targetWidth, targetHeight, 0, 0, targetWidth, targetHeight,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        drewFrame = true;
        window.Present();
    }

    // Copies the last drawn frame into `out`. It returns false with a message in `error`, leaving
    // `out` untouched, if nothing has been drawn since the target was created or resized. Rows are
    // in GL order, bottom row first.
    bool ReadPixels(Image& out, std::string& error) {
        if (!drewFrame) {
            error = "no frame has been drawn at this size yet";
            return false;
        }
        out.width = targetWidth;
        out.height = targetHeight;
        out.rgba.resize(static_cast<size_t>(targetWidth) * targetHeight * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, targetWidth, targetHeight, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
        // Marks the pixels as changed, so Texture uploads them again if `out` is also drawn as a
        // UI image.
        ++out.version;
        return true;
    }
};

GlRenderBackend::GlRenderBackend(Window& window) : impl_(std::make_unique<Impl>(window)) {
    impl_->Init();
}

// Defined here, where Impl is a complete type, because the unique_ptr needs that to delete it.
GlRenderBackend::~GlRenderBackend() = default;

// The window's current size, which may differ from the offscreen target's until a frame with the
// new size is drawn.
int GlRenderBackend::width() const {
    return impl_->window.pixelWidth();
}
int GlRenderBackend::height() const {
    return impl_->window.pixelHeight();
}
float GlRenderBackend::pixelScale() const {
    return impl_->window.pixelScale();
}

void GlRenderBackend::Draw(const RenderFrame& frame) {
    impl_->Draw(frame);
}

bool GlRenderBackend::ReadPixels(Image& out, std::string& error) {
    return impl_->ReadPixels(out, error);
}

}  // namespace engine
