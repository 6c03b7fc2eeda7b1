#include "platform/render/render_system.h"

#include <algorithm>
#include <unordered_set>

#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/full_screen_effect.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/screen.h"

namespace engine {
namespace {
long long TrianglesOf(const DrawItem& d) {
    return static_cast<long long>(d.mesh->GetTriangles(d.submesh).size() / 3);
}

// Steady geometry whose shader has an instanced build, with nothing of its own but its place and
// the shader's instance properties: copies of it can share one call.
bool Instanceable(const DrawItem& d) {
    if (d.dynamic || !d.material) return false;
    const ShaderSource* s = d.material->shaderSource();
    if (!s || !s->instancing) return false;
    return !d.block || d.block->OnlyVectorsIn(s->instancePropertyIds);
}

bool Mirrored(const glm::mat4& m) {
    return glm::determinant(glm::mat3(m)) < 0.0f;
}

// `b` may join the batch that `a` (instanceable) starts. Only neighbours in the sorted order are
// asked, so transparent ones keep their back-to-front order exactly.
bool SameBatch(const DrawItem& a, const DrawItem& b) {
    return a.material == b.material && a.mesh == b.mesh && a.submesh == b.submesh &&
           a.mainTexture == b.mainTexture && Mirrored(a.model) == Mirrored(b.model) && Instanceable(b);
}
}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) backend_ = std::make_unique<NullRenderBackend>();
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::SceneUnloaded(Scene&) {
    RenderSettings::Reset();
}

void RenderSystem::Shutdown() {
    for (Renderer* r : Renderer::All()) {
        r->visible_ = false;
        r->drawnThisFrame_ = false;
    }
}

void RenderSystem::Render() {
    stats_ = {};
    for (Renderer* r : Renderer::All()) r->drawnThisFrame_ = false;
    const QualityLevel& quality = QualitySettings::current();
    if (!vSyncApplied_ || *vSyncApplied_ != quality.vSync) {
        backend_->SetVSync(quality.vSync);
        vSyncApplied_ = quality.vSync;
    }
    const glm::ivec2 screen = Screen::size();
    stats_.renderSize = QualitySettings::RenderSize(screen);
    renderScale_ = glm::vec2(stats_.renderSize) / glm::vec2(screen);
    backend_->BeginFrame(screen, stats_.renderSize, quality.msaaSamples);
    for (Camera* cam : Camera::allCameras()) {
        items_.clear();
        DrawCamera(*cam, items_);
    }
    items_.clear();  // keeps the capacity, lets go of the meshes
    UpdateVisibility();
    DrawOverlays();
    backend_->EndFrame();
    framesDrawn_ = true;
}

void RenderSystem::DrawCamera(Camera& camera, std::vector<DrawItem>& items) {
    stats_.cameras++;
    CameraView view;
    view.camera = &camera;
    view.view = camera.worldToCameraMatrix();
    const float farClip = QualitySettings::FarClip(camera.farClipPlane);
    view.projection = camera.projectionMatrix(farClip);
    view.fogRange = {RenderSettings::fogStartDistance, RenderSettings::fogEndDistance};
    // A quality level that shortens the view brings the haze in with it, so that the cut-off
    // stays hidden in the fog instead of showing against the sky.
    if (RenderSettings::fog && farClip < camera.farClipPlane && view.fogRange.y > farClip &&
        view.fogRange.y > 0.0f)
        view.fogRange *= farClip / view.fogRange.y;
    view.viewProjection = view.projection * view.view;
    const Transform* t = camera.transform();
    view.position = t->position();
    view.forward = t->forward();
    view.right = t->right();
    view.up = t->up();
    const glm::vec4 px = camera.pixelRect() * glm::vec4(renderScale_, renderScale_);
    view.viewport = glm::ivec4(glm::round(px));
    backend_->BeginCamera(view, camera);
    if (camera.clearFlags == CameraClearFlags::Skybox && RenderSettings::skybox) {
        backend_->DrawSky(view, *RenderSettings::skybox);
        stats_.drawCalls++;
        stats_.triangles += 1;
    }

    const Frustum frustum = Frustum::FromMatrix(view.viewProjection);
    // A snapshot: a renderer added by a draw callback must not move the list under us.
    renderers_ = Renderer::All();
    for (Renderer* r : renderers_) {
        if (!r->isActiveAndEnabled()) continue;
        const int layer = r->gameObject()->layer();
        if (layer >= 0 && layer < 32 && !((static_cast<unsigned>(camera.cullingMask) >> layer) & 1u))
            continue;
        if (!frustum.Intersects(r->bounds())) continue;
        r->drawnThisFrame_ = true;
        r->CollectDraws(view, items);
    }

    auto queue = [](const DrawItem& d) { return d.material->renderQueue; };
    const auto split = std::stable_partition(items.begin(), items.end(), [&](const DrawItem& d) {
        return queue(d) < 3000 && d.material->blend() == BlendMode::Opaque;
    });
    // Opaque: by material and mesh, so that state is shared and copies batch into one instanced
    // call (phone GPUs sort their own hidden surfaces; draw calls are what costs); nearest first
    // within a batch.
    std::sort(items.begin(), split, [&](const DrawItem& a, const DrawItem& b) {
        if (queue(a) != queue(b)) return queue(a) < queue(b);
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.submesh != b.submesh) return a.submesh < b.submesh;
        return a.distance < b.distance;
    });
    std::stable_sort(split, items.end(), [&](const DrawItem& a, const DrawItem& b) {
        if (queue(a) != queue(b)) return queue(a) < queue(b);
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.distance > b.distance;
    });
    for (std::size_t i = 0; i < items.size();) {
        const DrawItem& d = items[i];
        std::size_t end = i + 1;
        if (Instanceable(d))
            while (end < items.size() && SameBatch(d, items[end])) ++end;
        if (end - i >= 2) {
            const std::vector<PropertyId>& ids = d.material->shaderSource()->instancePropertyIds;
            const MaterialProperties& shared = d.material->properties();
            instances_.resize(end - i);  // grows once, then keeps its capacity
            for (std::size_t k = i; k < end; ++k) {
                InstanceData& inst = instances_[k - i];
                inst.model = items[k].model;
                for (std::size_t p = 0; p < std::size(inst.props); ++p)
                    inst.props[p] =
                        p < ids.size() ? ResolveVector(ids[p], items[k].block, shared) : glm::vec4(0.0f);
            }
            backend_->DrawInstanced(view, d, instances_);
        } else {
            backend_->Draw(view, d);
        }
        stats_.drawCalls++;
        stats_.triangles += TrianglesOf(d) * static_cast<long long>(end - i);
        i = end;
    }
    for (FullScreenEffect* fx : camera.gameObject()->GetComponents<FullScreenEffect>()) {
        if (!QualitySettings::FullScreenEffects() || !fx->isActiveAndEnabled() || !fx->material) continue;
        backend_->DrawEffect(view, *fx->material);
        stats_.drawCalls++;
        stats_.triangles += 1;
    }
}

void RenderSystem::UpdateVisibility() {
    std::vector<Renderer*> shown, hidden;
    for (Renderer* r : Renderer::All()) {
        if (r->isActiveAndEnabled())
            (r->drawnThisFrame_ ? stats_.visibleRenderers : stats_.culledRenderers)++;
        if (r->drawnThisFrame_ == r->visible_) continue;
        r->visible_ = r->drawnThisFrame_;
        (r->visible_ ? shown : hidden).push_back(r);
    }
    auto tell = [](Renderer* r, bool visible) {
        (visible ? r->onBecameVisible : r->onBecameInvisible).Raise();
        if (!r->gameObject()) return;
        for (auto& c : r->gameObject()->components()) {
            if (auto* v = dynamic_cast<VisibilityReceiver*>(c.get())) {
                if (visible)
                    v->OnBecameVisible();
                else
                    v->OnBecameInvisible();
            }
        }
    };
    if (shown.empty() && hidden.empty()) return;
    // A handler may destroy renderers outright; tell only those that still exist.
    const std::unordered_set<Renderer*> alive(Renderer::All().begin(), Renderer::All().end());
    for (Renderer* r : hidden)
        if (alive.count(r)) tell(r, false);
    for (Renderer* r : shown)
        if (alive.count(r)) tell(r, true);
}

void RenderSystem::DrawOverlays() {
    const glm::ivec2 size = Screen::size();
    Overlays(overlays_);
    for (ScreenOverlay* o : overlays_) {
        overlayList_.Clear();
        o->BuildOverlay(overlayList_, size);
        // Drop commands that point outside the list rather than read past it.
        const std::size_t indexCount = overlayList_.indices.size();
        std::erase_if(overlayList_.commands, [&](const UiDrawCommand& c) {
            return c.indexCount == 0 || std::size_t(c.firstIndex) + c.indexCount > indexCount;
        });
        const std::size_t vertexCount = overlayList_.vertices.size();
        if (std::any_of(overlayList_.indices.begin(), overlayList_.indices.end(),
                        [&](std::uint32_t i) { return i >= vertexCount; })) {
            Log::Error("[RenderSystem] an overlay's draw list indexes past its vertices; not drawn.");
            continue;
        }
        if (overlayList_.commands.empty()) continue;
        backend_->DrawOverlay(overlayList_, size);
        for (const auto& c : overlayList_.commands) {
            stats_.overlayDrawCalls++;
            stats_.overlayTriangles += c.indexCount / 3;
        }
    }
    stats_.drawCalls += stats_.overlayDrawCalls;
    stats_.triangles += stats_.overlayTriangles;
}

bool RenderSystem::Screenshot(Image& out, std::string* error) {
    if (!framesDrawn_) {
        if (error) *error = "no frame has been drawn yet";
        return false;
    }
    if (!backend_->ReadPixels(out)) {
        if (error) *error = std::string("the ") + backend_->name() + " renderer keeps no pixels";
        return false;
    }
    return true;
}

bool RenderSystem::SaveScreenshot(const std::string& path, std::string* error) {
    Image img;
    if (!Screenshot(img, error)) return false;
    return SavePng(img, path, error);
}

}  // namespace engine
