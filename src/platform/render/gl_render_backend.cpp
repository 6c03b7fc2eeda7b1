#include "platform/render/gl_render_backend.h"

#include <GLES3/gl3.h>

#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/render/shader_library.h"
#include "platform/time.h"

namespace engine {

namespace {

constexpr const char* kOverlayVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kOverlayFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform bool u_alphaFromRed;
out vec4 fragColor;
void main() {
    vec4 t = texture(u_texture, vec2(v_uv.x, 1.0 - v_uv.y));
    fragColor = u_alphaFromRed ? vec4(v_color.rgb, v_color.a * t.r) : v_color * t;
}
)";

GLuint Compile(GLenum type, const std::string& src, const std::string& label, std::string* log) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        *log = label + (type == GL_VERTEX_SHADER ? " vertex: " : " fragment: ") + buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const std::string& vs, const std::string& fs, const std::string& label) {
    std::string log;
    GLuint v = Compile(GL_VERTEX_SHADER, vs, label, &log);
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, label, &log) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        Log::Error("[Renderer] shader '", label, "' does not compile: ", log);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        Log::Error("[Renderer] shader '", label, "' does not link: ", buf);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct Uniform {
    std::string name;
    GLint location = -1;
    GLenum type = 0;
    int unit = -1;         // samplers
    std::string stSlot;    // "<slot>_ST" vectors: the texture whose scale and offset they carry
    bool isColor = false;  // "_Color" reads as white when nobody set it
};

struct Program {
    GLuint id = 0;
    unsigned generation = 0;
    std::vector<Uniform> uniforms;  // everything not taxi_*
    GLint model = -1, normalMatrix = -1, viewProj = -1, cameraPos = -1, fog = -1, fogColor = -1, sunDir = -1,
          sunColor = -1, ambient = -1, time = -1, screen = -1, screenST = -1;
    int screenUnit = -1;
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

bool SameOwner(const std::weak_ptr<const void>& w, const std::shared_ptr<const void>& s) {
    return !w.expired() && !w.owner_before(s) && !s.owner_before(w);
}

}  // namespace

struct GlRenderBackend::Impl {
    GraphicsContext& ctx;
    explicit Impl(GraphicsContext& c) : ctx(c) {}

    glm::ivec2 size{0};  // the world's target
    GLuint fbo = 0, colorRb = 0, depthRb = 0;
    // At a render scale below 1 the world is scaled up into this screen-sized target, where the
    // overlays are drawn sharp and screenshots are read; otherwise the world's target serves.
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
    GLint overlayScreen = -1, overlayTexture = -1, overlayAlphaFromRed = -1;
    std::map<std::string, Program> programs;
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

    bool Init(std::string* error) {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (!version) {
            if (error) *error = "no GL context is current";
            return false;
        }
        GLint major = 0;
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        if (major < 3) {
            if (error) *error = std::string("GL ES 3.0 needed, the context offers ") + version;
            return false;
        }
        Log::Info("[Renderer] ", version, " on ", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                  " (", ctx.name(), ")");
        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        const std::uint8_t px[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGenVertexArrays(1, &emptyVao);
        glGenBuffers(1, &instanceVbo);

        overlayProgram = Link(kOverlayVertex, kOverlayFragment, "overlay");
        if (!overlayProgram) {
            if (error) *error = "the overlay shader does not build";
            return false;
        }
        overlayScreen = glGetUniformLocation(overlayProgram, "u_screen");
        overlayTexture = glGetUniformLocation(overlayProgram, "u_texture");
        overlayAlphaFromRed = glGetUniformLocation(overlayProgram, "u_alphaFromRed");
        glGenVertexArrays(1, &overlayVao);
        glGenBuffers(1, &overlayVbo);
        glGenBuffers(1, &overlayIbo);
        glBindVertexArray(overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo);
        const GLsizei stride = sizeof(UiVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UiVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UiVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(UiVertex, color)));
        glBindVertexArray(0);
        return true;
    }

    ~Impl() {
        if (!ctx.MakeCurrent()) return;
        for (auto& [k, m] : meshes) DeleteMesh(m);
        for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
        for (auto& [k, p] : programs)
            if (p.id) glDeleteProgram(p.id);
        glDeleteProgram(overlayProgram);
        glDeleteVertexArrays(1, &overlayVao);
        glDeleteBuffers(1, &overlayVbo);
        glDeleteBuffers(1, &overlayIbo);
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteBuffers(1, &instanceVbo);
        glDeleteTextures(1, &white);
        DeleteTargets();
        DeleteScreenTarget();
    }

    void DeleteScreenTarget() {
        if (screenFbo) glDeleteFramebuffers(1, &screenFbo);
        if (screenRb) glDeleteRenderbuffers(1, &screenRb);
        screenFbo = screenRb = 0;
    }

    static GLuint NewRenderbuffer(GLenum format, glm::ivec2 s) {
        GLuint rb = 0;
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        glRenderbufferStorage(GL_RENDERBUFFER, format, s.x, s.y);
        return rb;
    }

    static bool BoundFramebufferComplete(const char* what, glm::ivec2 s) {
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status == GL_FRAMEBUFFER_COMPLETE) return true;
        Log::Error("[Renderer] ", what, " of ", s.x, "x", s.y, " is incomplete (", status, ")");
        return false;
    }

    bool EnsureScreenTarget(glm::ivec2 want) {
        if (want == size) {
            DeleteScreenTarget();
            screenSize = want;
            return true;
        }
        if (want == screenSize && screenFbo) return true;
        DeleteScreenTarget();
        screenSize = want;
        screenRb = NewRenderbuffer(GL_RGBA8, want);
        glGenFramebuffers(1, &screenFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, screenFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, screenRb);
        if (!BoundFramebufferComplete("screen buffer", want)) {
            DeleteScreenTarget();
            return false;
        }
        return true;
    }

    GLuint screenTarget() const { return screenFbo ? screenFbo : fbo; }

    // The world is finished: scale it up to the screen (once a frame) and draw on there.
    void Resolve() {
        if (!resolved && screenFbo) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screenFbo);
            glDisable(GL_SCISSOR_TEST);
            glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, screenSize.x, screenSize.y, GL_COLOR_BUFFER_BIT,
                              GL_LINEAR);
        }
        resolved = true;
        glBindFramebuffer(GL_FRAMEBUFFER, screenTarget());
    }

    void DeleteTargets() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (copyFbo) glDeleteFramebuffers(1, &copyFbo);
        if (colorRb) glDeleteRenderbuffers(1, &colorRb);
        if (depthRb) glDeleteRenderbuffers(1, &depthRb);
        if (copyTex) glDeleteTextures(1, &copyTex);
        fbo = copyFbo = colorRb = depthRb = copyTex = 0;
    }

    bool EnsureTargets(glm::ivec2 want) {
        if (want == size && fbo) return true;
        DeleteTargets();
        size = want;
        colorRb = NewRenderbuffer(GL_RGBA8, size);
        depthRb = NewRenderbuffer(GL_DEPTH24_STENCIL8, size);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb);
        if (!BoundFramebufferComplete("frame buffer", size)) {
            DeleteTargets();
            return false;
        }
        glGenTextures(1, &copyTex);
        glBindTexture(GL_TEXTURE_2D, copyTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &copyFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, copyFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, copyTex, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        return true;
    }

    // The instanced variant is the same vertex source built with TAXI_INSTANCED defined.
    static std::string WithDefine(const std::string& src, const char* define) {
        const std::size_t eol = src.find('\n');
        if (eol == std::string::npos) return src;
        return src.substr(0, eol + 1) + "#define " + define + "\n" + src.substr(eol + 1);
    }

    Program* GetProgram(const std::string& shader, bool instanced = false) {
        const unsigned gen = ShaderLibrary::generation();
        const std::string key = instanced ? shader + "#instanced" : shader;
        auto it = programs.find(key);
        if (it != programs.end() && it->second.generation == gen)
            return it->second.id ? &it->second : nullptr;
        if (it != programs.end() && it->second.id) glDeleteProgram(it->second.id);
        lastProgram = nullptr;  // the slot is reused: never skip binding the new program
        Program& p = programs[key];
        p = Program{};
        p.generation = gen;
        const ShaderSource* src = ShaderLibrary::Find(shader);
        if (!src || (instanced && !src->instancing)) return nullptr;
        p.id = Link(instanced ? WithDefine(src->vertex, "TAXI_INSTANCED") : src->vertex, src->fragment, key);
        if (!p.id) return nullptr;
        GLint count = 0;
        glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
        int unit = 0;
        for (GLint i = 0; i < count; ++i) {
            char name[256] = {};
            GLint sz = 0;
            GLenum type = 0;
            glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof name, nullptr, &sz, &type, name);
            const std::string n = name;
            const GLint loc = glGetUniformLocation(p.id, name);
            if (n.rfind("taxi_", 0) == 0) {
                if (n == "taxi_Model")
                    p.model = loc;
                else if (n == "taxi_NormalMatrix")
                    p.normalMatrix = loc;
                else if (n == "taxi_ViewProj")
                    p.viewProj = loc;
                else if (n == "taxi_CameraPos")
                    p.cameraPos = loc;
                else if (n == "taxi_Fog")
                    p.fog = loc;
                else if (n == "taxi_FogColor")
                    p.fogColor = loc;
                else if (n == "taxi_SunDir")
                    p.sunDir = loc;
                else if (n == "taxi_SunColor")
                    p.sunColor = loc;
                else if (n == "taxi_Ambient")
                    p.ambient = loc;
                else if (n == "taxi_Time")
                    p.time = loc;
                else if (n == "taxi_Screen")
                    p.screen = loc, p.screenUnit = unit++;
                else if (n == "taxi_ScreenST")
                    p.screenST = loc;
                continue;
            }
            Uniform u;
            u.name = n;
            u.location = loc;
            u.type = type;
            if (type == GL_SAMPLER_2D) u.unit = unit++;
            if (n.size() > 3 && n.compare(n.size() - 3, 3, "_ST") == 0) u.stSlot = n.substr(0, n.size() - 3);
            u.isColor = n == "_Color";
            p.uniforms.push_back(std::move(u));
        }
        return &p;
    }

    static void DeleteMesh(MeshEntry& m) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
        m.vao = m.vbo = m.ibo = 0;
    }

    MeshEntry* GetMesh(const std::shared_ptr<const Mesh>& mesh, bool dynamic) {
        MeshEntry& e = meshes[mesh.get()];
        std::size_t indexTotal = 0;
        for (const auto& s : mesh->submeshes) indexTotal += s.size();
        const bool same = SameOwner(e.owner, mesh) && e.vao && e.version == mesh->version() &&
                          e.vertexCount == mesh->vertices.size() &&
                          e.submeshes.size() == mesh->submeshes.size();
        if (same) {
            std::size_t known = 0;
            for (auto& s : e.submeshes) known += s.second;
            if (known == indexTotal) return &e;
        }
        if (!SameOwner(e.owner, mesh)) {
            DeleteMesh(e);
            e = MeshEntry{};
            e.owner = mesh;
        }
        if (!e.vao) {
            glGenVertexArrays(1, &e.vao);
            glGenBuffers(1, &e.vbo);
            glGenBuffers(1, &e.ibo);
            glBindVertexArray(e.vao);
            glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
            const GLsizei stride = 12 * sizeof(float);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(3 * sizeof(float)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(6 * sizeof(float)));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(8 * sizeof(float)));
        } else {
            glBindVertexArray(e.vao);
            glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        }
        const std::size_t n = mesh->vertices.size();
        std::vector<float>& data = uploadVertices;
        data.resize(n * 12);
        const bool hasN = mesh->normals.size() == n, hasUv = mesh->uv.size() == n,
                   hasC = mesh->colors.size() == n;
        for (std::size_t i = 0; i < n; ++i) {
            float* d = &data[i * 12];
            const glm::vec3 p = mesh->vertices[i];
            const glm::vec3 nn = hasN ? mesh->normals[i] : glm::vec3(0.0f, 1.0f, 0.0f);
            const glm::vec2 t = hasUv ? mesh->uv[i] : glm::vec2(0.0f);
            const glm::vec4 c = hasC ? mesh->colors[i] : glm::vec4(1.0f);
            d[0] = p.x, d[1] = p.y, d[2] = p.z, d[3] = nn.x, d[4] = nn.y, d[5] = nn.z, d[6] = t.x, d[7] = t.y;
            d[8] = c.r, d[9] = c.g, d[10] = c.b, d[11] = c.a;
        }
        const GLenum usage = dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     usage);
        std::vector<std::uint32_t>& indices = uploadIndices;
        indices.clear();
        indices.reserve(indexTotal);
        e.submeshes.clear();
        for (const auto& s : mesh->submeshes) {
            e.submeshes.emplace_back(indices.size(), s.size());
            for (std::uint32_t i : s) indices.push_back(i < n ? i : 0);  // never index past the buffer
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), usage);
        e.version = mesh->version();
        e.vertexCount = n;
        e.dynamic = dynamic;
        meshUploads++;
        return &e;
    }

    GLuint GetTexture(const std::shared_ptr<Texture>& tex) {
        if (!tex || tex->image().Empty()) return white;
        TextureEntry& e = textures[tex.get()];
        if (SameOwner(e.owner, tex) && e.id && e.version == tex->version()) return e.id;
        if (!SameOwner(e.owner, tex)) {
            if (e.id) glDeleteTextures(1, &e.id);
            e = TextureEntry{};
            e.owner = tex;
        }
        if (!e.id) glGenTextures(1, &e.id);
        glBindTexture(GL_TEXTURE_2D, e.id);
        const Image& img = tex->image();
        if (img.pixels.size() < std::size_t(img.width) * std::size_t(img.height) * 4) return white;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     img.pixels.data());
        const bool mips = tex->filter == TextureFilter::Trilinear;
        if (mips) glGenerateMipmap(GL_TEXTURE_2D);
        const GLint mag = tex->filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
        const GLint min = mips ? GL_LINEAR_MIPMAP_LINEAR : mag;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        const GLint wrap = tex->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        e.version = tex->version();
        textureUploads++;
        return e.id;
    }

    // Drops GPU copies of meshes and textures nobody holds any more.
    void Purge() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.owner.expired()) {
                DeleteMesh(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.owner.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    void SetBuiltins(Program& p, const CameraView& view, const glm::mat4& model) {
        if (p.model >= 0) glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(model));
        if (p.normalMatrix >= 0) {
            const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
            glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(nm));
        }
        // The rest holds for the whole camera.
        if (p.cameraSerial == serial) return;
        p.cameraSerial = serial;
        if (p.viewProj >= 0) glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
        if (p.cameraPos >= 0) glUniform3fv(p.cameraPos, 1, glm::value_ptr(view.position));
        if (p.fog >= 0)
            glUniform4f(p.fog, view.fogRange.x, view.fogRange.y, RenderSettings::fog ? 1.0f : 0.0f, 0.0f);
        if (p.fogColor >= 0) glUniform3fv(p.fogColor, 1, glm::value_ptr(glm::vec3(RenderSettings::fogColor)));
        if (p.sunDir >= 0) {
            glm::vec3 d = RenderSettings::sunDirection;
            d = glm::dot(d, d) > 0.0f ? glm::normalize(d) : glm::vec3(0.0f, -1.0f, 0.0f);
            glUniform3fv(p.sunDir, 1, glm::value_ptr(d));
        }
        if (p.sunColor >= 0) glUniform3fv(p.sunColor, 1, glm::value_ptr(RenderSettings::sunColor));
        if (p.ambient >= 0) glUniform3fv(p.ambient, 1, glm::value_ptr(RenderSettings::ambientLight));
        if (p.time >= 0) glUniform1f(p.time, static_cast<float>(Time::time()));
    }

    void SetMaterialUniforms(const Program& p, const Material& mat, const MaterialProperties* block,
                             const std::shared_ptr<Texture>& mainTexture) {
        const MaterialProperties& mp = mat.properties();
        for (const Uniform& u : p.uniforms) {
            const std::string& name = u.name;
            switch (u.type) {
                case GL_SAMPLER_2D: {
                    std::shared_ptr<Texture> t = block ? block->FindTexture(name) : nullptr;
                    if (!t && mainTexture && name == "_MainTex") t = mainTexture;
                    if (!t) t = mp.FindTexture(name);
                    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
                    glBindTexture(GL_TEXTURE_2D, GetTexture(t));
                    glUniform1i(u.location, u.unit);
                    break;
                }
                case GL_FLOAT: {
                    const float* f = block ? block->FindFloat(name) : nullptr;
                    if (!f) f = mp.FindFloat(name);
                    glUniform1f(u.location, f ? *f : 0.0f);
                    break;
                }
                case GL_FLOAT_VEC2:
                case GL_FLOAT_VEC3:
                case GL_FLOAT_VEC4: {
                    glm::vec4 v(0.0f);
                    const glm::vec4* found = block ? block->FindVector(name) : nullptr;
                    if (!found) found = mp.FindVector(name);
                    if (found) {
                        v = *found;
                    } else if (!u.stSlot.empty()) {
                        std::optional<glm::vec4> st = block ? block->FindTextureST(u.stSlot) : std::nullopt;
                        if (!st) st = mp.FindTextureST(u.stSlot);
                        v = st ? *st : glm::vec4(1.0f, 1.0f, 0.0f, 0.0f);
                    } else if (u.isColor) {
                        v = glm::vec4(1.0f);
                    }
                    if (u.type == GL_FLOAT_VEC2)
                        glUniform2fv(u.location, 1, glm::value_ptr(v));
                    else if (u.type == GL_FLOAT_VEC3)
                        glUniform3fv(u.location, 1, glm::value_ptr(v));
                    else
                        glUniform4fv(u.location, 1, glm::value_ptr(v));
                    break;
                }
                case GL_FLOAT_MAT4: {
                    const glm::mat4* m = block ? block->FindMatrix(name) : nullptr;
                    if (!m) m = mp.FindMatrix(name);
                    const glm::mat4 v = m ? *m : glm::mat4(1.0f);
                    glUniformMatrix4fv(u.location, 1, GL_FALSE, glm::value_ptr(v));
                    break;
                }
                default:
                    break;
            }
        }
    }

    bool Prepare(const CameraView& view, const DrawItem& item, bool instanced, const MeshEntry*& mesh,
                 std::size_t& first, std::size_t& count);

    static void SetBlend(BlendMode b) {
        switch (b) {
            case BlendMode::Opaque:
                glDisable(GL_BLEND);
                break;
            case BlendMode::Alpha:
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Additive:
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                break;
        }
    }
};

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(GraphicsContext& context, std::string* error) {
    if (!context.MakeCurrent()) {
        if (error) *error = "the GL context cannot be made current";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(context);
    if (!impl->Init(error)) return nullptr;
    return std::unique_ptr<GlRenderBackend>(new GlRenderBackend(std::move(impl)));
}

GlRenderBackend::GlRenderBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlRenderBackend::~GlRenderBackend() = default;

void GlRenderBackend::Finish() {
    impl_->ctx.MakeCurrent();
    glFinish();
}

int GlRenderBackend::meshUploads() const {
    return impl_->meshUploads;
}
int GlRenderBackend::textureUploads() const {
    return impl_->textureUploads;
}
glm::ivec2 GlRenderBackend::renderSize() const {
    return impl_->size;
}

void GlRenderBackend::SetVSync(bool on) {
    impl_->ctx.SetVSync(on);
}

void GlRenderBackend::BeginFrame(glm::ivec2 screenSize, glm::ivec2 renderSize) {
    Impl& g = *impl_;
    g.ctx.MakeCurrent();
    if (++g.frames % 120 == 0) g.Purge();
    g.serial++;
    g.lastProgram = nullptr;
    g.resolved = false;
    if (!g.EnsureTargets(glm::max(renderSize, glm::ivec2(1)))) return;
    if (!g.EnsureScreenTarget(glm::max(screenSize, glm::ivec2(1)))) {
        g.DeleteTargets();
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glViewport(0, 0, g.size.x, g.size.y);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderBackend::BeginCamera(const CameraView& view, const Camera& camera) {
    if (!impl_->fbo) return;
    impl_->serial++;
    const glm::ivec4 v = view.viewport;
    glViewport(v.x, v.y, v.z, v.w);
    if (camera.clearFlags == CameraClearFlags::Nothing) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(v.x, v.y, v.z, v.w);
    glDepthMask(GL_TRUE);
    GLbitfield bits = GL_DEPTH_BUFFER_BIT;
    if (camera.clearFlags == CameraClearFlags::SolidColor) {
        const glm::vec4 c = camera.backgroundColor;
        glClearColor(c.r, c.g, c.b, 1.0f);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
}

// Program, uniforms and fixed-function state for one draw; false when there is nothing to draw.
bool GlRenderBackend::Impl::Prepare(const CameraView& view, const DrawItem& item, bool instanced,
                                    const MeshEntry*& mesh, std::size_t& first, std::size_t& count) {
    if (!fbo || !item.mesh || !item.material) return false;
    Program* p = GetProgram(item.material->shader(), instanced);
    if (!p && !instanced) p = GetProgram("Unlit");
    if (!p) return false;
    mesh = GetMesh(item.mesh, item.dynamic);
    if (!mesh || item.submesh < 0 || static_cast<std::size_t>(item.submesh) >= mesh->submeshes.size())
        return false;
    std::tie(first, count) = mesh->submeshes[static_cast<std::size_t>(item.submesh)];
    if (count == 0) return false;
    if (lastProgram != p) glUseProgram(p->id);
    SetBuiltins(*p, view, item.model);
    // Consecutive draws of one look (the sort brings them together) share their uniforms and textures.
    const bool sameLook = lastProgram == p && lastSerial == serial && lastMaterial == item.material &&
                          lastBlock == item.block && lastMainTexture == item.mainTexture.get();
    if (!sameLook) SetMaterialUniforms(*p, *item.material, item.block, item.mainTexture);
    lastProgram = p;
    lastSerial = serial;
    lastMaterial = item.material;
    lastBlock = item.block;
    lastMainTexture = item.mainTexture.get();
    const Material& mat = *item.material;
    SetBlend(mat.blend());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(mat.blend() == BlendMode::Opaque ? GL_TRUE : GL_FALSE);
    // Our fronts wind clockwise; a mirroring transform turns them round. Two-sided shaders still
    // need the right front to light back faces. (A batch shares the sign of its first item.)
    glFrontFace(glm::determinant(glm::mat3(item.model)) < 0.0f ? GL_CCW : GL_CW);
    if (mat.twoSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
    return true;
}

void GlRenderBackend::Draw(const CameraView& view, const DrawItem& item) {
    const MeshEntry* m = nullptr;
    std::size_t first = 0, count = 0;
    if (!impl_->Prepare(view, item, false, m, first, count)) return;
    glBindVertexArray(m->vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(first * sizeof(std::uint32_t)));
    glBindVertexArray(0);
}

void GlRenderBackend::DrawInstanced(const CameraView& view, const DrawItem& first,
                                    const std::vector<glm::mat4>& models) {
    Impl& g = *impl_;
    const MeshEntry* m = nullptr;
    std::size_t start = 0, count = 0;
    if (models.empty()) return;
    if (!g.Prepare(view, first, true, m, start, count)) {
        // No instanced build of this shader: one call each, so nothing goes missing.
        DrawItem one = first;
        for (const glm::mat4& model : models) {
            one.model = model;
            Draw(view, one);
        }
        return;
    }
    glBindVertexArray(m->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(models.size() * sizeof(glm::mat4)), models.data(),
                 GL_STREAM_DRAW);
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(4 + c);
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<void*>(c * sizeof(glm::vec4)));
        glVertexAttribDivisor(4 + c, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(start * sizeof(std::uint32_t)),
                            static_cast<GLsizei>(models.size()));
    // The mesh's own draws must not see per-instance arrays.
    for (GLuint c = 0; c < 4; ++c) {
        glVertexAttribDivisor(4 + c, 0);
        glDisableVertexAttribArray(4 + c);
    }
    glBindVertexArray(0);
}

void GlRenderBackend::DrawEffect(const CameraView& view, const Material& material) {
    Impl& g = *impl_;
    if (!g.fbo) return;
    Program* p = g.GetProgram(material.shader());
    if (!p) return;
    const glm::ivec4 v = view.viewport;
    // The effect reads the camera's picture so far and writes over it.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.copyFbo);
    glBlitFramebuffer(v.x, v.y, v.x + v.z, v.y + v.w, v.x, v.y, v.x + v.z, v.y + v.w, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glViewport(v.x, v.y, v.z, v.w);
    g.serial++;
    g.lastProgram = nullptr;
    glUseProgram(p->id);
    g.SetBuiltins(*p, view, glm::mat4(1.0f));
    g.SetMaterialUniforms(*p, material, nullptr, nullptr);
    if (p->screen >= 0) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(p->screenUnit));
        glBindTexture(GL_TEXTURE_2D, g.copyTex);
        glUniform1i(p->screen, p->screenUnit);
    }
    if (p->screenST >= 0) {
        const glm::vec2 s(g.size);
        glUniform4f(p->screenST, v.z / s.x, v.w / s.y, v.x / s.x, v.y / s.y);
    }
    Impl::SetBlend(material.blend());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(g.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

void GlRenderBackend::DrawOverlay(const UiDrawList& list, glm::ivec2 screenSize) {
    Impl& g = *impl_;
    if (!g.fbo) return;
    g.Resolve();
    glViewport(0, 0, g.screenSize.x, g.screenSize.y);
    g.serial++;
    g.lastProgram = nullptr;
    glUseProgram(g.overlayProgram);
    glUniform2f(g.overlayScreen, static_cast<float>(screenSize.x), static_cast<float>(screenSize.y));
    glUniform1i(g.overlayTexture, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    Impl::SetBlend(BlendMode::Alpha);
    glBindVertexArray(g.overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.overlayVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)), list.indices.data(),
                 GL_STREAM_DRAW);
    for (const UiDrawCommand& c : list.commands) {
        if (c.clip.z >= 0.0f) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(c.clip.x), static_cast<GLint>(c.clip.y),
                      static_cast<GLsizei>(std::max(c.clip.z, 0.0f)),
                      static_cast<GLsizei>(std::max(c.clip.w, 0.0f)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, g.GetTexture(c.texture));
        glUniform1i(g.overlayAlphaFromRed, c.alphaFromRed && c.texture ? 1 : 0);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(std::size_t(c.firstIndex) * sizeof(std::uint32_t)));
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

void GlRenderBackend::EndFrame() {
    Impl& g = *impl_;
    if (!g.fbo) return;
    g.Resolve();
    if (g.ctx.hasWindow()) {
        const glm::ivec2 out = g.ctx.drawableSize();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.screenTarget());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, g.screenSize.x, g.screenSize.y, 0, 0, out.x, out.y, GL_COLOR_BUFFER_BIT,
                          out == g.screenSize ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
        g.ctx.Present();
    } else {
        glFlush();
    }
    const GLenum err = glGetError();
    if (err != GL_NO_ERROR && !g.reportedError) {
        g.reportedError = true;  // once: a broken driver must not flood the log every frame
        Log::Error("[Renderer] GL error ", err, " in frame ", g.frames);
    }
}

bool GlRenderBackend::ReadPixels(Image& out) {
    Impl& g = *impl_;
    if (!g.fbo) return false;
    g.ctx.MakeCurrent();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.screenTarget());
    Image img(g.screenSize.x, g.screenSize.y);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, g.screenSize.x, g.screenSize.y, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    img.FlipVertically();
    for (std::size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;  // the screen is opaque
    out = std::move(img);
    return true;
}

}  // namespace engine
