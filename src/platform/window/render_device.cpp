/*
 * Assembles a context, a backend and the render system into one device, and keeps Screen in step
 * with the drawing size. The factories build in that order, since the backend is created from a
 * context, and return null as soon as a step fails. The null device has neither context nor
 * window.
 */
#include "platform/window/render_device.h"

#include "platform/render/gl_render_backend.h"
#include "platform/screen.h"
#include "platform/window/offscreen_context.h"

namespace engine {

std::unique_ptr<RenderDevice> RenderDevice::CreateNull() {
    auto d = std::unique_ptr<RenderDevice>(new RenderDevice());
    d->system_ = std::make_unique<RenderSystem>(std::make_unique<NullRenderBackend>());
    return d;
}

std::unique_ptr<RenderDevice> RenderDevice::CreateOffscreen(glm::ivec2 size, std::string* error) {
    std::unique_ptr<OffscreenContext> ctx = OffscreenContext::Create(error);
    if (!ctx) return nullptr;
    auto backend = GlRenderBackend::Create(*ctx, error);
    if (!backend) return nullptr;
    auto d = std::unique_ptr<RenderDevice>(new RenderDevice());
    d->context_ = std::move(ctx);
    d->system_ = std::make_unique<RenderSystem>(std::move(backend));
    Screen::SetSize(size);
    return d;
}

std::unique_ptr<RenderDevice> RenderDevice::CreateWindow(const WindowOptions& options, std::string* error) {
    std::unique_ptr<SdlWindow> win = SdlWindow::Open(options, error);
    if (!win) return nullptr;
    auto backend = GlRenderBackend::Create(*win, error);
    if (!backend) return nullptr;
    auto d = std::unique_ptr<RenderDevice>(new RenderDevice());
    // The raw pointer is taken before ownership moves to context_; it stays valid as long as that
    // does.
    d->window_ = win.get();
    Screen::SetSize(win->drawableSize());
    d->context_ = std::move(win);
    d->system_ = std::make_unique<RenderSystem>(std::move(backend));
    return d;
}

RenderDevice::~RenderDevice() {
    // The system goes first, while the context its backend was created from still exists.
    system_.reset();
    context_.reset();
}

void RenderDevice::PollEvents(std::vector<InputEvent>& out) {
    if (!window_) return;
    // The caller's list may already hold events; only those appended by this call are looked at.
    // With several resizes the last one wins.
    const std::size_t first = out.size();
    window_->PollEvents(out);
    for (std::size_t i = first; i < out.size(); ++i)
        if (out[i].type == InputEvent::Type::Resize) Screen::SetSize(out[i].size);
}

}  // namespace engine
