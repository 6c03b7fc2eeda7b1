#include "platform/render/render_system.h"

#include <algorithm>
#include <bit>
#include <cmath>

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

bool DrawnOpaque(const DrawItem& d) {
    return d.material->renderQueue < 3000 && d.material->blend() == BlendMode::Opaque;
}

// Unsigned numbers that sort as the values do: queues and sorting orders biased, floats by their bits,
// addresses by the 48 bits that tell objects apart.
std::uint64_t QueueBits(int queue) {
    return static_cast<std::uint64_t>(std::clamp(queue, -16384, 16383) + 16384);
}
std::uint64_t AddressBits(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p) & 0xFFFF'FFFF'FFFFull;
}
std::uint64_t DistanceBits(float f) {
    const std::uint32_t u = std::bit_cast<std::uint32_t>(f);
    return (u & 0x8000'0000u) ? ~u : (u | 0x8000'0000u);
}

}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) backend_ = std::make_unique<NullRenderBackend>();
    // A drive's screens with the minimap and its route come to some tens of thousands of vertices:
    // the overlay's buffers are made that big once rather than grown during play.
    overlayList_.vertices.reserve(32768);
    overlayList_.indices.reserve(3 * 32768);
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
    CullIndex::Get().visible().clear();
    drawn_.clear();
}

void RenderSystem::Render() {
    stats_ = {};
    CullIndex::Get().Refresh();
    const QualityLevel& quality = QualitySettings::current();
    if (!vSyncApplied_ || *vSyncApplied_ != quality.vSync) {
        backend_->SetVSync(quality.vSync);
        vSyncApplied_ = quality.vSync;
    }
    const glm::ivec2 screen = Screen::size();
    stats_.renderSize = QualitySettings::RenderSize(screen);
    renderScale_ = glm::vec2(stats_.renderSize) / glm::vec2(screen);
    backend_->BeginFrame(screen, stats_.renderSize, quality.msaaSamples);
    // A copy: a draw callback that turns a camera on or off must not change the list under us.
    cameras_ = Camera::allCameras();
    for (Camera* cam : cameras_) {
        items_.clear();
        DrawCamera(*cam, items_);
    }
    items_.clear();  // keeps the capacity, lets go of the meshes
    sorted_.clear();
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

    Cull(camera, view, farClip, items);
    SortForDrawing(items);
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
    // Walked in place: GetComponents would build a list per camera per frame. Drawing an effect
    // adds or removes no components.
    for (const auto& c : camera.gameObject()->components()) {
        auto* fx = dynamic_cast<FullScreenEffect*>(c.get());
        // isActiveAndEnabled also skips one that is being destroyed.
        if (!fx || !QualitySettings::FullScreenEffects() || !fx->isActiveAndEnabled() || !fx->material)
            continue;
        backend_->DrawEffect(view, *fx->material);
        stats_.drawCalls++;
        stats_.triangles += 1;
    }
}

void RenderSystem::Cull(const Camera& camera, const CameraView& view, float farClip,
                        std::vector<DrawItem>& items) {
    const Frustum frustum = Frustum::FromMatrix(view.viewProjection);
    // The frustum's corners bound the ground it covers.
    const glm::mat4 inv = glm::inverse(view.viewProjection);
    glm::vec4 area(view.position.x, view.position.z, view.position.x, view.position.z);
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 ndc((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f, 1.0f);
        glm::vec4 p = inv * ndc;
        if (!(std::abs(p.w) > 1e-12f)) {
            area = glm::vec4(-INFINITY, -INFINITY, INFINITY, INFINITY);
            break;
        }
        p /= p.w;
        area = glm::vec4(std::min(area.x, p.x), std::min(area.y, p.z), std::max(area.z, p.x),
                         std::max(area.w, p.z));
    }
    const unsigned mask = static_cast<unsigned>(camera.cullingMask);
    float reach[32];
    float farthest = farClip;  // layers outside 0..31 are drawn as far as the camera sees
    for (int layer = 0; layer < 32; ++layer) {
        const float d =
            ((mask >> layer) & 1u) ? QualitySettings::CullDistance(layer, camera.farClipPlane) : 0.0f;
        reach[layer] = d * d;
        farthest = std::max(farthest, d);
    }
    const float outsideReach = farClip * farClip;

    CullIndex& index = CullIndex::Get();
    candidates_.clear();
    index.Collect(frustum, view.position, farthest, area, candidates_);
    for (const CullIndex::Candidate& c : candidates_) {
        // A draw callback earlier in this loop may have destroyed it.
        Renderer* r = index.Find(c.handle);
        if (!r || !r->isActiveAndEnabled()) continue;
        const int layer = r->gameObject()->layer();
        const bool inMask = layer < 0 || layer >= 32 || ((mask >> layer) & 1u);
        if (!inMask) continue;
        // Wholly farther than its layer is drawn.
        if (c.bounds.SqrDistance(view.position) > (layer >= 0 && layer < 32 ? reach[layer] : outsideReach))
            continue;
        if (!frustum.Intersects(c.bounds)) continue;
        if (!r->drawnThisFrame_) {
            r->drawnThisFrame_ = true;
            drawn_.push_back(c.handle);
        }
        r->CollectDraws(view, items);
    }
}

void RenderSystem::SortForDrawing(std::vector<DrawItem>& items) {
    // Opaque first: by queue, material, mesh, sub-mesh, texture, winding, so that state is shared and copies
    // batch into one instanced call (phone GPUs sort their own hidden surfaces; draw calls are what costs),
    // nearest first within a batch. Then the rest by queue and sorting order, back to front.
    keys_.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& d = items[i];
        const std::uint64_t index = static_cast<std::uint32_t>(i);
        const std::uint64_t queue = QueueBits(d.material->renderQueue) << 48;
        if (DrawnOpaque(d)) {
            const std::uint64_t submesh = static_cast<std::uint64_t>(std::clamp(d.submesh, 0, 0xFFFF));
            // Texture, winding and whether it may batch at all next, so that a run of copies is split
            // neither by a sprite, nor a mirror, nor a copy drawn alone that happens to lie between them.
            const std::uint64_t mirrored = Mirrored(d.model) ? 1u : 0u;
            const std::uint64_t alone = Instanceable(d) ? 0u : 2u;
            keys_.push_back({queue | AddressBits(d.material), (AddressBits(d.mesh.get()) << 16) | submesh,
                             (AddressBits(d.mainTexture.get()) << 2) | alone | mirrored,
                             (DistanceBits(d.distance) << 32) | index});
        } else {
            const std::uint64_t order = static_cast<std::uint32_t>(d.sortingOrder) ^ 0x8000'0000u;
            keys_.push_back({(1ull << 63) | queue | order,
                             (~DistanceBits(d.distance) & 0xFFFF'FFFFull) << 32 | index, 0, 0});
        }
    }
    std::sort(keys_.begin(), keys_.end());
    // Items are moved into drawing order once, rather than shuffled while sorting.
    sorted_.clear();
    for (const SortKey& k : keys_) {
        const std::uint64_t index = ((k.a >> 63) ? k.b : k.d) & 0xFFFF'FFFFull;
        sorted_.push_back(std::move(items[static_cast<std::size_t>(index)]));
    }
    items.swap(sorted_);
    sorted_.clear();
}

void RenderSystem::UpdateVisibility() {
    CullIndex& index = CullIndex::Get();
    std::vector<RendererHandle>& was = index.visible();
    shown_.clear();
    hidden_.clear();
    for (RendererHandle h : was) {
        Renderer* r = index.Find(h);
        if (!r || r->drawnThisFrame_) continue;
        r->visible_ = false;
        hidden_.push_back(h);
    }
    was.clear();
    int drawnEnabled = 0;  // of those EnabledCount() counts
    for (RendererHandle h : drawn_) {
        Renderer* r = index.Find(h);
        if (!r) continue;
        if (r->isActiveAndEnabled()) stats_.visibleRenderers++;
        if (r->counted_) drawnEnabled++;
        r->drawnThisFrame_ = false;
        was.push_back(h);
        if (r->visible_) continue;
        r->visible_ = true;
        shown_.push_back(h);
    }
    drawn_.clear();
    stats_.culledRenderers = std::max(Renderer::EnabledCount() - drawnEnabled, 0);

    // A handler may destroy renderers outright, its own among them: each is found again before it is told.
    auto tell = [&](RendererHandle h, bool visible) {
        Renderer* r = index.Find(h);
        if (!r) return;
        (visible ? r->onBecameVisible : r->onBecameInvisible).Raise();
        for (std::size_t i = 0; index.Find(h) && r->gameObject() && i < r->gameObject()->components().size();
             ++i) {
            if (auto* v = dynamic_cast<VisibilityReceiver*>(r->gameObject()->components()[i].get())) {
                if (visible)
                    v->OnBecameVisible();
                else
                    v->OnBecameInvisible();
            }
        }
    };
    for (RendererHandle h : hidden_) tell(h, false);
    for (RendererHandle h : shown_) tell(h, true);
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
