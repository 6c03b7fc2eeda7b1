/*
 * Builds, resizes and frees the off-screen buffers a frame is drawn into, and moves the finished
 * picture between them. EnsureTargets makes the world target, with or without multisampling, and a
 * texture copy of the same size. EnsureScreenTarget then compares the wanted screen size with that
 * target, so it has to run after EnsureTargets has settled size and samples. Resolve copies the
 * world picture into the screen buffer when one exists and leaves the screen target bound. A zero
 * handle means "not created" throughout, and the Ensure functions rely on that to decide what to
 * rebuild.
 */
#include <algorithm>

#include "platform/log.h"
#include "platform/render/gl_backend_impl.h"

namespace engine {

void GlRenderBackend::Impl::DeleteScreenTarget() {
    if (screenFbo) glDeleteFramebuffers(1, &screenFbo);
    if (screenRb) glDeleteRenderbuffers(1, &screenRb);
    // Zeroed so that a second call deletes nothing and EnsureScreenTarget sees that the buffer has
    // to be built again.
    screenFbo = screenRb = 0;
}

// The new renderbuffer stays bound and belongs to the caller. Sample counts of 0 and 1 both take
// the plain, single-sampled path.
GLuint GlRenderBackend::Impl::NewRenderbuffer(GLenum format, glm::ivec2 s, int samples) {
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    if (samples > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, s.x, s.y);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, s.x, s.y);
    return rb;
}

// Checks whichever framebuffer is bound at the time of the call; what and s only go into the log
// text.
bool GlRenderBackend::Impl::BoundFramebufferComplete(const char* what, glm::ivec2 s) {
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    Log::Error("[Renderer] ", what, " of ", s.x, "x", s.y, " is incomplete (", status, ")");
    return false;
}

bool GlRenderBackend::Impl::EnsureScreenTarget(glm::ivec2 want) {
    // A multisampled target cannot be read or scaled: it is resolved into this one first.
    if (want == size && samples <= 1) {
        // A world target of the right size without multisampling can serve as the screen picture
        // itself, so no second buffer is kept.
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
        // Clearing the handle matters: screenSize already equals want, so a leftover screenFbo
        // would make the next call report success.
        DeleteScreenTarget();
        return false;
    }
    return true;
}

void GlRenderBackend::Impl::Resolve() {
    // Blits at most once until resolved is cleared again, so repeated calls in one frame only
    // rebind the target.
    if (!resolved && screenFbo) {
        // The scissor rectangle also clips blits, so a leftover one would copy only part of the
        // picture.
        glDisable(GL_SCISSOR_TEST);
        GLuint from = fbo;
        // GL refuses to scale while resolving samples. With a 4x world target of 960x540 and a
        // 1920x1080 screen, the first blit goes 960x540 to copyFbo, and the second scales that to
        // 1920x1080 with linear filtering.
        if (samples > 1 && size != screenSize) {
            // A resolve keeps the size: resolve into the effects' copy, then scale that up.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copyFbo);
            glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            from = copyFbo;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screenFbo);
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, screenSize.x, screenSize.y, GL_COLOR_BUFFER_BIT,
                          size == screenSize ? GL_NEAREST : GL_LINEAR);
    }
    // Set even when there was no screen buffer to fill.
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

// Uses the current size, so that must be set first. On failure it removes just the three objects
// it made, which lets EnsureTargets call it again with fewer samples.
bool GlRenderBackend::Impl::MakeWorldTarget(int withSamples) {
    samples = withSamples > 1 ? withSamples : 0;
    colorRb = NewRenderbuffer(GL_RGBA8, size, samples);
    // Colour and depth need the same sample count, or the framebuffer is incomplete.
    depthRb = NewRenderbuffer(GL_DEPTH24_STENCIL8, size, samples);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (colorRb) glDeleteRenderbuffers(1, &colorRb);
    if (depthRb) glDeleteRenderbuffers(1, &depthRb);
    fbo = colorRb = depthRb = 0;
    return false;
}

bool GlRenderBackend::Impl::EnsureTargets(glm::ivec2 want, int wantSamples) {
    if (wantSamples <= 1 || multisampleBroken) wantSamples = 0;
    if (maxSamples == 0) glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for 8 where the driver allows 4 gives 4; a driver limit of 1 gives 0, meaning no
    // multisampling.
    wantSamples = std::min(wantSamples, maxSamples > 1 ? maxSamples : 0);
    // Compared after clamping, so asking for 8 again still matches the stored 4. This early return
    // leaves the framebuffer binding as it was, while a rebuild ends with fbo bound.
    if (want == size && wantSamples == samplesAsked && fbo) return true;
    DeleteTargets();
    size = want;
    samplesAsked = wantSamples;
    if (!MakeWorldTarget(wantSamples)) {
        if (wantSamples > 1) {
            Log::Warning("[Renderer] no ", wantSamples, "x multisampled frame buffer of ", size.x, "x",
                         size.y, "; drawing without multisampling");
            // Remembered so that later calls ask for 0 samples at once, match samplesAsked and
            // don't retry the failing setup each time.
            multisampleBroken = true;
            samplesAsked = 0;
        }
        // If no multisampling was asked for, the plain target has just failed and a second try is
        // skipped.
        if (wantSamples <= 1 || !MakeWorldTarget(0)) {
            BoundFramebufferComplete("frame buffer", size);
            DeleteTargets();
            return false;
        }
    }
    glGenTextures(1, &copyTex);
    glBindTexture(GL_TEXTURE_2D, copyTex);
    // The null pointer reserves storage without uploading pixels.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and with level 0 alone the texture would be
    // incomplete.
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
