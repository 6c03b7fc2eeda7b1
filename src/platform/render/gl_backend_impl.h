#pragma once
// The GL backend's insides, shared by its source files: compiled programs and their uniforms
// (gl_programs.cpp), meshes and textures on the GPU (gl_resources.cpp), the frame buffers
// (gl_targets.cpp) and the frame and draw path (gl_render_backend.cpp).
#include <GLES3/gl3.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/mesh.h"
#include "platform/render/draw_item.h"
#include "platform/render/gl_render_backend.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

namespace engine {

namespace gl {

// A linked program, or 0 (logged) when a stage does not compile or the program does not link.
GLuint Link(const std::string& vs, const std::string& fs, const std::string& label);

struct Uniform {
    PropertyId id = -1;  // the material property it reads
    GLint location = -1;
    GLenum type = 0;
    int unit = -1;  // samplers
};

struct Program {
    GLuint id = 0;
    unsigned generation = 0;
    std::vector<Uniform> uniforms;  // everything not taxi_*
    GLint model = -1, normalMatrix = -1, viewProj = -1, cameraPos = -1, fog = -1, fogColor = -1, sunDir = -1,
          sunColor = -1, ambient = -1, time = -1, screen = -1, screenST = -1;
    int screenUnit = -1;
    // Where the plain build reads the shader's instance properties (-1: it does not), for batches
    // drawn one by one when the instanced build is missing.
    std::array<GLint, 4> instanceUniforms{-1, -1, -1, -1};
    std::array<GLenum, 4> instanceUniformTypes{};
    // What was last set on this program, so repeated draws skip unchanged uniforms.
    std::uint64_t cameraSerial = 0;
};

struct MeshEntry {
    std::weak_ptr<const Mesh> owner;
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::uint64_t version = 0;
    std::size_t vertexCount = 0;
    std::vector<std::pair<std::size_t, std::size_t>> submeshes;  // first index, count
    bool dynamic = false;
};

struct TextureEntry {
    std::weak_ptr<const Texture> owner;
    GLuint id = 0;
    std::uint64_t version = 0;
};

inline bool SameOwner(const std::weak_ptr<const void>& w, const std::shared_ptr<const void>& s) {
    return !w.expired() && !w.owner_before(s) && !s.owner_before(w);
}

}  // namespace gl

struct GlRenderBackend::Impl {
    using Uniform = gl::Uniform;
    using Program = gl::Program;
    using MeshEntry = gl::MeshEntry;
    using TextureEntry = gl::TextureEntry;

    GraphicsContext& ctx;
    explicit Impl(GraphicsContext& c) : ctx(c) {}

    glm::ivec2 size{0};  // the world's target
    GLuint fbo = 0, colorRb = 0, depthRb = 0;
    // Samples per pixel of the world's target (0: single-sampled), and what was asked for.
    int samples = 0, samplesAsked = 0;
    int maxSamples = 0;
    // A device that offers multisampling but cannot complete such a target draws without it.
    bool multisampleBroken = false;
    // The world is resolved (multisampled) or scaled up (render scale below 1) into this
    // screen-sized target, where the overlays are drawn sharp and screenshots are read; with
    // neither, the world's target serves.
    glm::ivec2 screenSize{0};
    GLuint screenFbo = 0, screenRb = 0;
    bool resolved = false;
    // Staging for mesh uploads: dynamic meshes go up every frame, and should not allocate to do it.
    std::vector<float> uploadVertices;
    std::vector<std::uint32_t> uploadIndices;
    GLuint copyFbo = 0, copyTex = 0;
    GLuint white = 0;
    GLuint emptyVao = 0;
    GLuint overlayProgram = 0, overlayVao = 0, overlayVbo = 0, overlayIbo = 0;
    GLuint instanceVbo = 0;
    std::size_t instanceCapacity = 0;  // bytes; grows, never shrinks
    GLint overlayScreen = -1, overlayTexture = -1, overlayAlphaFromRed = -1, overlayClipCircle = -1;
    // By ShaderSource::id: the plain build, then the instanced one.
    std::vector<std::array<Program, 2>> programs;
    const ShaderSource* unlit = nullptr;
    PropertyId mainTexId = -1;
    std::unordered_map<const Mesh*, MeshEntry> meshes;
    std::unordered_map<const Texture*, TextureEntry> textures;
    int meshUploads = 0, textureUploads = 0;
    std::int64_t frames = 0;
    bool reportedError = false;
    // Bumped for every camera, effect and overlay: uniforms set under an older serial are stale.
    std::uint64_t serial = 1;
    const Program* lastProgram = nullptr;
    const Material* lastMaterial = nullptr;
    const MaterialProperties* lastBlock = nullptr;
    const Texture* lastMainTexture = nullptr;
    std::uint64_t lastSerial = 0;

    bool Init(std::string* error);
    ~Impl();

    // Frame buffers (gl_targets.cpp).
    void DeleteScreenTarget();
    static GLuint NewRenderbuffer(GLenum format, glm::ivec2 s, int samples = 0);
    static bool BoundFramebufferComplete(const char* what, glm::ivec2 s);
    bool EnsureScreenTarget(glm::ivec2 want);
    GLuint screenTarget() const { return screenFbo ? screenFbo : fbo; }
    // The world is finished: resolve it or scale it up to the screen (once a frame) and draw on there.
    void Resolve();
    void DeleteTargets();
    bool EnsureTargets(glm::ivec2 want, int wantSamples);
    bool MakeWorldTarget(int withSamples);

    // Programs and uniforms (gl_programs.cpp).
    // The instanced variant is the same vertex source built with TAXI_INSTANCED defined.
    static std::string WithDefine(const std::string& src, const char* define);
    Program* GetProgram(const ShaderSource* shader, bool instanced = false);
    void SetBuiltins(Program& p, const CameraView& view, const glm::mat4& model);
    void SetMaterialUniforms(const Program& p, const Material& mat, const MaterialProperties* block,
                             const std::shared_ptr<Texture>& mainTexture);
    static void SetVectorUniform(GLint location, GLenum type, const glm::vec4& v);

    // Meshes and textures (gl_resources.cpp).
    static void DeleteMesh(MeshEntry& m);
    MeshEntry* GetMesh(const std::shared_ptr<const Mesh>& mesh, bool dynamic);
    GLuint GetTexture(const std::shared_ptr<Texture>& tex);
    // Drops GPU copies of meshes and textures nobody holds any more.
    void Purge();

    // The draw path (gl_render_backend.cpp).
    bool Prepare(const CameraView& view, const DrawItem& item, bool instanced, const MeshEntry*& mesh,
                 std::size_t& first, std::size_t& count, Program** used = nullptr);
    void DrawOneByOne(const CameraView& view, const DrawItem& first, std::span<const InstanceData> instances);
    static void SetBlend(BlendMode b);
};

}  // namespace engine
