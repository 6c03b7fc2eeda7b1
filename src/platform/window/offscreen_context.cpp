/*
 * Builds a GL ES 3 context on EGL that is made current with no surface at all. Create gets the
 * process-wide display from SharedDisplay, checks the extensions it relies on, then picks a
 * config, creates the context and binds it. A failed step returns null and hands its reason to the
 * caller if a string was given. The finished object owns only its context; the display belongs to
 * the process, so the destructor never terminates it.
 */
#include "platform/window/offscreen_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace engine {

namespace {
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const std::size_t n = std::strlen(name);
    // Matches whole names in the space-separated list: a hit must start the list or follow a
    // space, and end at a space or the terminator. A name that is only the prefix of a longer one
    // is passed over.
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// One display for the process, initialised on first use and kept: loading the driver again for
// every context is slow, and unloading it leaves its allocations to leak checkers as unknown code.
EGLDisplay SharedDisplay(std::string* why) {
    static EGLDisplay display = EGL_NO_DISPLAY;
    static std::string failure;
    // The outcome is remembered either way: after a failed first attempt, later calls return no
    // display and repeat the stored reason without trying again.
    static bool tried = false;
    if (!tried) {
        tried = true;
        // Extensions queried without a display are the client's own, which say what platforms can
        // be asked for before any display exists.
        const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        EGLint major = 0, minor = 0;
        EGLDisplay dpy = EGL_NO_DISPLAY;
        if (!HasExtension(clientExt, "EGL_MESA_platform_surfaceless"))
            failure = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
        else if (!getPlatformDisplay)
            failure = "EGL lacks eglGetPlatformDisplayEXT";
        else if ((dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)) ==
                 EGL_NO_DISPLAY)
            failure = "no surfaceless EGL display";
        else if (!eglInitialize(dpy, &major, &minor))
            failure = "eglInitialize failed on the surfaceless display";
        else
            display = dpy;
    }
    if (display == EGL_NO_DISPLAY && why) *why = failure;
    return display;
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<OffscreenContext> {
        if (error) *error = why;
        return nullptr;
    };
    std::string why;
    EGLDisplay dpy = SharedDisplay(&why);
    if (dpy == EGL_NO_DISPLAY) return fail(why);
    if (!HasExtension(eglQueryString(dpy, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
        return fail("EGL display cannot make a context current without a surface");
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("EGL cannot bind the GL ES API");
    // The surface type is left open because EGL otherwise asks for window-capable configs by
    // default, which a surfaceless display need not offer.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_DONT_CARE,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(dpy, configAttribs, &config, 1, &count) || count < 1)
        return fail("no EGL config for GL ES 3");
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, contextAttribs);
    if (ctx == EGL_NO_CONTEXT) return fail("eglCreateContext failed for GL ES 3.0");
    if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
        eglDestroyContext(dpy, ctx);
        return fail("eglMakeCurrent failed without a surface");
    }
    // The context is still current here, so the caller can issue GL calls straight away.
    auto out = std::unique_ptr<OffscreenContext>(new OffscreenContext());
    out->display_ = dpy;
    out->context_ = ctx;
    return out;
}

OffscreenContext::~OffscreenContext() {
    if (!display_) return;
    // Unbound first because EGL puts off destroying a context for as long as it is current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display_, context_);
}

bool OffscreenContext::MakeCurrent() {
    return display_ && eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

}  // namespace engine
