/*
 * Draws a frame with GL ES into an offscreen target, lays the UI over it at screen size, then
 * blits the result to the window. A frame runs BeginFrame, then BeginCamera with its draws, then
 * DrawOverlay and EndFrame; once BeginFrame has failed to get its targets, fbo is zero and the
 * later steps return early. Mesh draws go through Prepare, which picks the program, uploads the
 * mesh if needed and sets the GL state. The last* fields and serial remember what the previous
 * draw set, so code that changes the program or uniforms behind Prepare's back must reset them.
 */
#include "platform/render/gl_render_backend.h"

#include <algorithm>
#include <tuple>

#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/render/gl_backend_impl.h"

namespace engine {

namespace {

// Turns pixel positions into clip space: on a 1280 wide screen x = 0 gives -1, 640 gives 0 and
// 1280 gives 1. Nothing flips y, so y = 0 is the bottom edge.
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
// Round clip in screen pixels (centre, radius); a negative radius means none.
uniform highp vec3 u_clipCircle;
out vec4 fragColor;
void main() {
    vec4 t = texture(u_texture, vec2(v_uv.x, 1.0 - v_uv.y));
    fragColor = u_alphaFromRed ? vec4(v_color.rgb, v_color.a * t.r) : v_color * t;
    if (u_clipCircle.z >= 0.0) {
        highp float d = u_clipCircle.z - length(gl_FragCoord.xy - u_clipCircle.xy);
        fragColor.a *= clamp(d + 0.5, 0.0, 1.0);
    }
}
)";

}  // namespace

// Checks the context and builds the objects that live as long as the backend. It needs a current
// context, which Create provides. After a false return the Impl is destroyed, and its destructor
// frees whatever was already made.
bool GlRenderBackend::Impl::Init(std::string* error) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString returns null when no context is current, so this doubles as the test for one.
    if (!version) {
        if (error) *error = "no GL context is current";
        return false;
    }
    // Starts at zero because a context older than 3.0 does not know GL_MAJOR_VERSION: the query
    // then raises an error and leaves the variable alone, and the check below still rejects it.
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (major < 3) {
        if (error) *error = std::string("GL ES 3.0 needed, the context offers ") + version;
        return false;
    }
    Log::Info("[Renderer] ", version, " on ", reinterpret_cast<const char*>(glGetString(GL_RENDERER)), " (",
              ctx.name(), ")");
    // One white texel stands in wherever a draw has no usable texture. Multiplying by it leaves
    // the other colour unchanged, so shaders need no untextured variant.
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceVbo);
    unlit = ShaderLibrary::Find("Unlit");
    mainTexId = PropertyIdOf("_MainTex");

    overlayProgram = gl::Link(kOverlayVertex, kOverlayFragment, "overlay");
    if (!overlayProgram) {
        if (error) *error = "the overlay shader does not build";
        return false;
    }
    overlayScreen = glGetUniformLocation(overlayProgram, "u_screen");
    overlayTexture = glGetUniformLocation(overlayProgram, "u_texture");
    overlayAlphaFromRed = glGetUniformLocation(overlayProgram, "u_alphaFromRed");
    overlayClipCircle = glGetUniformLocation(overlayProgram, "u_clipCircle");
    glGenVertexArrays(1, &overlayVao);
    glGenBuffers(1, &overlayVbo);
    glGenBuffers(1, &overlayIbo);
    // The vertex array has to be bound first: it records the element buffer binding and the
    // attribute pointers set below. DrawOverlay relies on this and binds only the array buffer
    // again before uploading.
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo);
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0 and 128 as about 0.5.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    return true;
}  // namespace

// Deleting GL objects needs their context. If it cannot be made current the names mean nothing
// here, so the destructor leaves without touching GL.
GlRenderBackend::Impl::~Impl() {
    if (!ctx.MakeCurrent()) return;
    for (auto& [k, m] : meshes) DeleteMesh(m);
    for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
    for (auto& pair : programs)
        for (auto& p : pair)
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

// Sets colour and alpha factors separately so that translucent draws do not eat into the target's
// own alpha. Depth writes are not handled here; Prepare and the other callers choose those
// themselves.
void GlRenderBackend::Impl::SetBlend(BlendMode b) {
    switch (b) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // Alpha uses GL_ONE for the source: 0.25 over an opaque target gives 0.25 + 1 * 0.75 =
            // 1. With GL_SRC_ALPHA it would give 0.0625 + 0.75 and leave the target partly
            // transparent.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // Adds light to the colour only; GL_ZERO and GL_ONE keep the alpha that is already
            // there.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
}

// Returns null with the reason in error, when the caller passed one, if the context cannot be made
// current or Init fails.
std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(GraphicsContext& context, std::string* error) {
    if (!context.MakeCurrent()) {
        if (error) *error = "the GL context cannot be made current";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(context);
    if (!impl->Init(error)) return nullptr;
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<GlRenderBackend>(new GlRenderBackend(std::move(impl)));
}

GlRenderBackend::GlRenderBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because Impl is only declared in the header, and unique_ptr needs the complete type
// to delete it.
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
int GlRenderBackend::samples() const {
    return impl_->samples;
}

void GlRenderBackend::SetVSync(bool on) {
    impl_->ctx.SetVSync(on);
}

// Starts a frame: makes the context current, forgets the state cached from the last frame, sizes
// the targets and clears the world target to opaque black. Both sizes are raised to at least 1 by
// 1, so a minimised window of 0 by 0 still gets a valid target.
void GlRenderBackend::BeginFrame(glm::ivec2 screenSize, glm::ivec2 renderSize, int samples) {
    Impl& g = *impl_;
    g.ctx.MakeCurrent();
    // Every 120th frame frees the GPU copies of meshes and textures that no longer exist. The
    // context must be current by now, since this deletes GL objects.
    if (++g.frames % 120 == 0) g.Purge();
    g.serial++;
    g.lastProgram = nullptr;
    // Tells the next Resolve that the world target holds a new picture.
    g.resolved = false;
    if (!g.EnsureTargets(glm::max(renderSize, glm::ivec2(1)), samples)) return;
    if (!g.EnsureScreenTarget(glm::max(screenSize, glm::ivec2(1)))) {
        // A frame needs both targets, so when the screen one fails the world ones are dropped too.
        g.DeleteTargets();
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glViewport(0, 0, g.size.x, g.size.y);
    glDisable(GL_SCISSOR_TEST);
    // glClear obeys the depth mask, and a transparent draw may have left it off at the end of the
    // last frame. Without this line the old depth would survive.
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderBackend::BeginCamera(const CameraView& view, const Camera& camera) {
    if (!impl_->fbo) return;
    // A new serial makes Prepare send the material uniforms again for the first draw of this
    // camera, even when the material is the one drawn last.
    impl_->serial++;
    const glm::ivec4 v = view.viewport;
    glViewport(v.x, v.y, v.z, v.w);
    if (camera.clearFlags == CameraClearFlags::Nothing) return;
    // The viewport does not limit glClear, only the scissor does. Without it a camera covering
    // half the screen would wipe the other half as well.
    glEnable(GL_SCISSOR_TEST);
    glScissor(v.x, v.y, v.z, v.w);
    glDepthMask(GL_TRUE);
    // Depth is cleared for every mode but Nothing, so this camera's objects are not hidden by
    // those of an earlier one. Colour is added only for SolidColor and Skybox.
    GLbitfield bits = GL_DEPTH_BUFFER_BIT;
    if (camera.clearFlags == CameraClearFlags::SolidColor || camera.clearFlags == CameraClearFlags::Skybox) {
        const glm::vec4 c = camera.backgroundColor;
        glClearColor(c.r, c.g, c.b, 1.0f);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
}

// Program, uniforms and fixed-function state for one draw; false when there is nothing to draw.
bool GlRenderBackend::Impl::Prepare(const CameraView& view, const DrawItem& item, bool instanced,
                                    const MeshEntry*& mesh, std::size_t& first, std::size_t& count,
                                    Program** used) {
    if (!fbo || !item.mesh || !item.material) return false;
    Program* p = GetProgram(item.material->shaderSource(), instanced);
    // Only the plain build falls back to "Unlit". A failed instanced build returns false instead,
    // which sends DrawInstanced to DrawOneByOne, where the shader's own plain build gets its
    // chance.
    if (!p && !instanced) p = GetProgram(unlit);
    if (!p) return false;
    if (used) *used = p;
    mesh = GetMesh(item.mesh, item.dynamic);
    if (!mesh || item.submesh < 0 || static_cast<std::size_t>(item.submesh) >= mesh->submeshes.size())
        return false;
    // Both values count indices, not bytes; the draw calls multiply first by four to get the
    // buffer offset.
    std::tie(first, count) = mesh->submeshes[static_cast<std::size_t>(item.submesh)];
    if (count == 0) return false;
    // The program must be in use before the uniforms below, because glUniform calls write to the
    // current program.
    if (lastProgram != p) glUseProgram(p->id);
    // Sent for every draw, outside the sameLook test, since the model matrix changes even between
    // draws of one material.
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
    // LEQUAL lets a surface drawn again at exactly the same depth pass, which GL_LESS would
    // reject.
    glDepthFunc(GL_LEQUAL);
    // Blended surfaces are tested against depth but do not write it, so they cannot hide what is
    // drawn behind them later.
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

// Draws one submesh. A false Prepare means nothing can be drawn, and the item is skipped silently.
void GlRenderBackend::Draw(const CameraView& view, const DrawItem& item) {
    const gl::MeshEntry* m = nullptr;
    std::size_t first = 0, count = 0;
    if (!impl_->Prepare(view, item, false, m, first, count)) return;
    glBindVertexArray(m->vao);
    // With a vertex array bound, the last argument is a byte offset into its index buffer: first =
    // 300 becomes 1200.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(first * sizeof(std::uint32_t)));
    glBindVertexArray(0);
}

void GlRenderBackend::Impl::DrawOneByOne(const CameraView& view, const DrawItem& first,
                                         std::span<const InstanceData> instances) {
    // No instanced build of this shader: one call each, with each copy's own instance values, so
    // nothing goes missing or takes its neighbour's colour.
    DrawItem one = first;
    for (const InstanceData& inst : instances) {
        one.model = inst.model;
        const MeshEntry* m = nullptr;
        std::size_t start = 0, count = 0;
        Program* p = nullptr;
        // The copies differ only in their matrix and instance values, so if one cannot be prepared
        // the others cannot either.
        if (!Prepare(view, one, false, m, start, count, &p)) return;
        // Drawn by "Unlit" instead (the shader does not build at all): its uniforms are not ours.
        if (p == GetProgram(first.material->shaderSource()))
            for (std::size_t k = 0; k < p->instanceUniforms.size(); ++k)
                SetVectorUniform(p->instanceUniforms[k], p->instanceUniformTypes[k], inst.props[k]);
        lastProgram = nullptr;  // the uniforms above are this copy's, not the look's
        glBindVertexArray(m->vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(start * sizeof(std::uint32_t)));
        glBindVertexArray(0);
    }
}

// Draws many copies of one item in a single call, with the per-copy data streamed into a buffer
// shared by all batches. Material, mesh and state come from first; its model matrix also decides
// the winding for the whole batch.
void GlRenderBackend::DrawInstanced(const CameraView& view, const DrawItem& first,
                                    std::span<const InstanceData> instances) {
    Impl& g = *impl_;
    const gl::MeshEntry* m = nullptr;
    std::size_t start = 0, count = 0;
    if (instances.empty()) return;
    if (!g.Prepare(view, first, true, m, start, count)) {
        g.DrawOneByOne(view, first, instances);
        return;
    }
    glBindVertexArray(m->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
    const std::size_t bytes = instances.size_bytes();
    // Grows at least twofold to avoid a slightly larger buffer each time: from 1000 bytes, a need
    // of 1200 gives 2000 and a need of 5000 gives 5000. It never shrinks.
    if (bytes > g.instanceCapacity) g.instanceCapacity = std::max(bytes, g.instanceCapacity * 2);
    // Orphan the old storage rather than wait for the draws still reading it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.instanceCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
    constexpr GLsizei stride = sizeof(InstanceData);
    static_assert(stride == 8 * sizeof(glm::vec4), "InstanceData is streamed as eight vec4 attributes");
    // Locations 0 to 3 belong to the mesh's vertex data, so the instance data takes 4 to 11. A
    // divisor of 1 advances them once per copy instead of once per vertex.
    for (GLuint c = 0; c < 8; ++c) {
        glEnableVertexAttribArray(4 + c);
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(c * sizeof(glm::vec4)));
        glVertexAttribDivisor(4 + c, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(start * sizeof(std::uint32_t)),
                            static_cast<GLsizei>(instances.size()));
    // The mesh's own draws must not see per-instance arrays.
    for (GLuint c = 0; c < 8; ++c) {
        glVertexAttribDivisor(4 + c, 0);
        glDisableVertexAttribArray(4 + c);
    }
    glBindVertexArray(0);
}

// Runs a full-viewport pass over the camera's picture. GL leaves sampling a texture undefined
// while it is also the draw target, so the viewport is first copied to copyTex and the shader
// reads that.
void GlRenderBackend::DrawEffect(const CameraView& view, const Material& material) {
    Impl& g = *impl_;
    if (!g.fbo) return;
    gl::Program* p = g.GetProgram(material.shaderSource());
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
    // The program and uniforms set below bypass Prepare's cache; clearing lastProgram makes the
    // next mesh draw set up its own again.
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
        // Scale and offset from 0..1 across the viewport to texture coordinates in the full-size
        // copy. For the right half of a 1280 by 720 target, v = (640, 0, 640, 720) gives (0.5, 1,
        // 0.5, 0).
        glUniform4f(p->screenST, v.z / s.x, v.w / s.y, v.x / s.x, v.y / s.y);
    }
    Impl::SetBlend(material.blend());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // No attributes are supplied, so the vertex shader has to make the three corners itself. GL ES
    // still wants a vertex array of our own here, so that no mesh's arrays are read.
    glBindVertexArray(g.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

void GlRenderBackend::DrawSky(const CameraView& view, const Material& material) {
    Impl& g = *impl_;
    if (!g.fbo) return;
    gl::Program* p = g.GetProgram(material.shaderSource());
    if (!p) return;
    g.serial++;
    g.lastProgram = nullptr;
    glUseProgram(p->id);
    g.SetBuiltins(*p, view, glm::mat4(1.0f));
    g.SetMaterialUniforms(*p, material, nullptr, nullptr);
    Impl::SetBlend(material.blend());
    glDisable(GL_DEPTH_TEST);
    // The sky must leave no depth behind, or it could hide the world. The mask goes back on at the
    // end for whatever draws or clears next.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(g.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

// Draws the UI over the resolved world picture, at the screen target's size rather than the render
// size. Commands run in list order with alpha blending and no depth test, so later ones cover
// earlier ones.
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
    // The array buffer binding is not part of the vertex array, so it is bound by hand; the index
    // buffer came along with overlayVao.
    glBindBuffer(GL_ARRAY_BUFFER, g.overlayVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)), list.indices.data(),
                 GL_STREAM_DRAW);
    for (const UiDrawCommand& c : list.commands) {
        // A negative width means no clip rectangle. A width of zero is a real one and hides the
        // whole command.
        if (c.clip.z >= 0.0f) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(c.clip.x), static_cast<GLint>(c.clip.y),
                      static_cast<GLsizei>(std::max(c.clip.z, 0.0f)),
                      static_cast<GLsizei>(std::max(c.clip.w, 0.0f)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // GetTexture may bind and upload on the active unit, so unit 0 is selected before the
        // call.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, g.GetTexture(c.texture));
        glUniform1i(g.overlayAlphaFromRed, c.alphaFromRed && c.texture ? 1 : 0);
        glUniform3f(g.overlayClipCircle, c.clipCircle.x, c.clipCircle.y, c.clipCircle.z);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(std::size_t(c.firstIndex) * sizeof(std::uint32_t)));
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

void GlRenderBackend::EndFrame() {
    Impl& g = *impl_;
    if (!g.fbo) return;
    // DrawOverlay has normally resolved already, but a frame without an overlay reaches this point
    // with the world still unresolved.
    g.Resolve();
    if (g.ctx.hasWindow()) {
        const glm::ivec2 out = g.ctx.drawableSize();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.screenTarget());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Equal sizes copy pixel for pixel. If the window's drawable differs from the screen
        // target, the picture is stretched to fit and smoothed.
        glBlitFramebuffer(0, 0, g.screenSize.x, g.screenSize.y, 0, 0, out.x, out.y, GL_COLOR_BUFFER_BIT,
                          out == g.screenSize ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
        g.ctx.Present();
    } else {
        // With no window there is no Present to push the commands out, so they are flushed
        // explicitly.
        glFlush();
    }
    const GLenum err = glGetError();
    if (err != GL_NO_ERROR && !g.reportedError) {
        g.reportedError = true;  // once: a broken driver must not flood the log every frame
        Log::Error("[Renderer] GL error ", err, " in frame ", g.frames);
    }
}

// Copies the screen target into out as RGBA with the top row first. On failure it returns false
// and leaves out untouched. glReadPixels makes the CPU wait for the GPU, so this is not cheap.
bool GlRenderBackend::ReadPixels(Image& out) {
    Impl& g = *impl_;
    if (!g.fbo) return false;
    g.ctx.MakeCurrent();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.screenTarget());
    Image img(g.screenSize.x, g.screenSize.y);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, g.screenSize.x, g.screenSize.y, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    // GL returns the bottom row first, while the image is wanted from the top down.
    img.FlipVertically();
    for (std::size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;  // the screen is opaque
    out = std::move(img);
    return true;
}

}  // namespace engine
