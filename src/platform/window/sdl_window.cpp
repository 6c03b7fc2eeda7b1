#include "platform/window/sdl_window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace engine {

namespace {
SDL_Window* Win(void* w) {
    return static_cast<SDL_Window*>(w);
}
}  // namespace

glm::vec2 WindowToScreen(glm::vec2 p, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    const glm::vec2 scale = glm::vec2(drawableSize) / glm::vec2(glm::max(windowSize, glm::ivec2(1)));
    return {p.x * scale.x, static_cast<float>(drawableSize.y) - p.y * scale.y};
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<SdlWindow> {
        if (error) *error = why + ": " + SDL_GetError();
        return nullptr;
    };
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    const bool driverForced = forced && *forced;
#if defined(__linux__) && !defined(__ANDROID__)
    // A desktop without X or Wayland has no display; asking SDL would only print driver noise.
    auto set = [](const char* v) {
        const char* e = std::getenv(v);
        return e && *e;
    };
    if (!driverForced && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        if (error) *error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
#endif
    // EGL on every platform, as on the phones.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no display");
    // SDL falls back to drivers that show nothing; that is no window for a player.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driverForced && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (error) *error = std::string("no display (only SDL's ") + driver + " driver)";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // we draw into our own frame buffer
    // Multisampling happens in that frame buffer too, which is resolved before it is copied here: a
    // multisampled window could not take the copy (GL ES 3.0 blits into single-sampled targets only).
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    // One extra hold on the GL library for the process, so closing the window does not unload it.
    // Only after the ES profile is asked for: loaded before, X11 picks desktop GL and the EGL
    // window then cannot be made.
    static const bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)glLoaded;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* w = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
    if (!w) {
        auto r = fail("cannot open a window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return r;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        auto r = fail("no GL ES 3.0 context");
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return r;
    }
    auto out = std::unique_ptr<SdlWindow>(new SdlWindow());
    out->window_ = w;
    out->context_ = ctx;
    out->SetVSync(options.vsync);
    return out;
}

SdlWindow::~SdlWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(Win(window_));
    // SDL's video and its GL library stay loaded: unloading the driver leaves its allocations to
    // leak checkers as unknown code, and a window is closed only when the process ends.
}

bool SdlWindow::MakeCurrent() {
    return SDL_GL_MakeCurrent(Win(window_), static_cast<SDL_GLContext>(context_)) == 0;
}

glm::ivec2 SdlWindow::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(Win(window_), &w, &h);
    return {w, h};
}

bool SdlWindow::SetVSync(bool on) {
    MakeCurrent();
    // Adaptive vsync where offered (a late frame tears rather than waits a whole refresh), else plain.
    if (on)
        vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    else
        vsync_ = SDL_GL_SetSwapInterval(0) != 0;
    return vsync_;
}

void SdlWindow::Present() {
    SDL_GL_SwapWindow(Win(window_));
}

int SdlWindow::refreshRate() const {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(Win(window_), &mode) != 0) return 0;
    return mode.refresh_rate;
}

void SdlWindow::PollEvents(std::vector<InputEvent>& out) {
    int winW = 1, winH = 1;
    SDL_GetWindowSize(Win(window_), &winW, &winH);
    const glm::ivec2 px = drawableSize();
    const glm::vec2 scale = glm::vec2(px) / glm::vec2(glm::max(glm::ivec2(winW, winH), glm::ivec2(1)));
    auto toScreen = [&](float x, float y) { return WindowToScreen({x, y}, {winW, winH}, px); };
    auto button = [](Uint8 b) { return b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : 0; };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        InputEvent ie;
        switch (e.type) {
            case SDL_QUIT:
                ie.type = InputEvent::Type::Quit;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (e.key.repeat) continue;
                ie.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
                ie.key = SDL_GetKeyName(e.key.keysym.sym);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) continue;  // touches come as touches
                ie.type = InputEvent::Type::MouseMove;
                ie.position = toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                ie.delta = {static_cast<float>(e.motion.xrel) * scale.x,
                            -static_cast<float>(e.motion.yrel) * scale.y};
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) continue;
                ie.type =
                    e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp;
                ie.button = button(e.button.button);
                ie.position = toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                break;
            case SDL_MOUSEWHEEL:
                ie.type = InputEvent::Type::MouseWheel;
                ie.delta = {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)};
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                ie.type = e.type == SDL_FINGERDOWN ? InputEvent::Type::TouchDown
                          : e.type == SDL_FINGERUP ? InputEvent::Type::TouchUp
                                                   : InputEvent::Type::TouchMove;
                ie.fingerId = static_cast<std::int64_t>(e.tfinger.fingerId);
                // Touch coordinates are 0..1 over the window, top-left origin.
                ie.position = {e.tfinger.x * static_cast<float>(px.x),
                               (1.0f - e.tfinger.y) * static_cast<float>(px.y)};
                ie.delta = {e.tfinger.dx * static_cast<float>(px.x),
                            -e.tfinger.dy * static_cast<float>(px.y)};
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                ie.type = InputEvent::Type::Background;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                ie.type = InputEvent::Type::Foreground;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        ie.type = InputEvent::Type::Resize;
                        ie.size = drawableSize();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        ie.type = InputEvent::Type::FocusGained;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        ie.type = InputEvent::Type::FocusLost;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        ie.type = InputEvent::Type::Background;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        ie.type = InputEvent::Type::Foreground;
                        break;
                    default:
                        continue;
                }
                break;
            default:
                continue;
        }
        out.push_back(std::move(ie));
    }
}

}  // namespace engine
