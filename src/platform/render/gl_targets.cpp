#include "platform/log.h"
#include "platform/render/gl_backend_impl.h"

namespace engine {

void GlRenderBackend::Impl::DeleteScreenTarget() {
    if (screenFbo) glDeleteFramebuffers(1, &screenFbo);
    if (screenRb) glDeleteRenderbuffers(1, &screenRb);
    screenFbo = screenRb = 0;
}

GLuint GlRenderBackend::Impl::NewRenderbuffer(GLenum format, glm::ivec2 s) {
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, format, s.x, s.y);
    return rb;
}

bool GlRenderBackend::Impl::BoundFramebufferComplete(const char* what, glm::ivec2 s) {
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    Log::Error("[Renderer] ", what, " of ", s.x, "x", s.y, " is incomplete (", status, ")");
    return false;
}

bool GlRenderBackend::Impl::EnsureScreenTarget(glm::ivec2 want) {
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

void GlRenderBackend::Impl::Resolve() {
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

void GlRenderBackend::Impl::DeleteTargets() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (copyFbo) glDeleteFramebuffers(1, &copyFbo);
    if (colorRb) glDeleteRenderbuffers(1, &colorRb);
    if (depthRb) glDeleteRenderbuffers(1, &depthRb);
    if (copyTex) glDeleteTextures(1, &copyTex);
    fbo = copyFbo = colorRb = depthRb = copyTex = 0;
}

bool GlRenderBackend::Impl::EnsureTargets(glm::ivec2 want) {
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

}  // namespace engine
