#include "platform/ui/gamepad_focus.h"

#include <algorithm>
#include <cmath>

#include "platform/input/gamepad.h"
#include "platform/input/input_event.h"
#include "platform/object/game_object.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_font.h"
#include "platform/ui/ui_mesh_builder.h"

namespace engine {
namespace {

constexpr float kStickPush = 0.55f;    // of the throw, before the stick counts as a direction
constexpr float kFirstRepeat = 0.45f;  // real seconds a held direction waits before repeating
constexpr float kRepeatEvery = 0.15f;

// The button a tap on `go` would click: the nearest enabled click handler at or above it, when that
// is a button (the event system's own rule).
Button* ClickButton(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        for (const auto& c : t->gameObject()->components()) {
            if (!dynamic_cast<IPointerClickHandler*>(c.get()) || !c->isActiveAndEnabled()) continue;
            return dynamic_cast<Button*>(c.get());
        }
    }
    return nullptr;
}

bool Skipped(const Button* b) {
    for (const Transform* t = b->transform(); t; t = t->parent())
        if (auto* s = t->gameObject()->GetComponent<GamepadFocusSkip>(); s && s->enabled()) return s->skip;
    return false;
}

}  // namespace

int NextFocusInDirection(const std::vector<FocusTarget>& targets, int from, glm::vec2 dir) {
    if (from < 0 || from >= static_cast<int>(targets.size())) return -1;
    const glm::vec2 side(-dir.y, dir.x);
    const glm::vec2 c = targets[static_cast<std::size_t>(from)].centre;
    int best = -1;
    float bestScore = 0.0f;
    bool bestInCone = false;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (static_cast<int>(i) == from) continue;
        const glm::vec2 v = targets[i].centre - c;
        const float ahead = glm::dot(v, dir);
        if (ahead < 1.0f) continue;  // level with it or behind
        const float off = std::abs(glm::dot(v, side));
        // Within 60 degrees of the press beats anything further round; off to the side weighs double,
        // so the button straight across beats a nearer one diagonally.
        const bool inCone = off <= ahead * 1.732f;
        const float score = ahead + 2.0f * off;
        if (best < 0 || (inCone && !bestInCone) || (inCone == bestInCone && score < bestScore)) {
            best = static_cast<int>(i);
            bestScore = score;
            bestInCone = inCone;
        }
    }
    return best;
}

void GamepadFocus::CollectTargets(const EventSystem&, std::vector<FocusTarget>& out) {
    out.clear();
    // Every element once, topmost first, for the hit tests below: the event system's own order and
    // rules, without walking the whole UI again for each button.
    static std::vector<UiElement> scratch;
    static std::vector<UiElement> all;
    all.clear();
    const auto canvases = Canvas::RootCanvases();
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        (*c)->CollectElements(scratch);
        all.insert(all.end(), scratch.rbegin(), scratch.rend());
    }
    auto hitAt = [&](glm::vec2 screen) -> GameObject* {
        for (const UiElement& e : all) {
            if (!e.graphic->raycastTarget || !e.blocksRaycasts || !e.InsideClip(screen)) continue;
            if (std::abs(glm::determinant(e.toScreen)) < 1e-12f) continue;
            const glm::vec2 local = glm::vec2(glm::inverse(e.toScreen) * glm::vec3(screen, 1.0f));
            if (e.rect.Contains(local) && e.graphic->HitTest(local, e.rect)) return e.graphic->gameObject();
        }
        return nullptr;
    };
    const glm::vec2 screen(Screen::size());
    for (const UiElement& e : all) {
        if (!e.graphic->raycastTarget || !e.blocksRaycasts || !e.interactable || e.alpha <= 0.01f) continue;
        Button* b = ClickButton(e.graphic->gameObject());
        if (!b || std::any_of(out.begin(), out.end(), [b](const FocusTarget& t) { return t.button == b; }))
            continue;
        if (!b->isActiveAndEnabled() || !b->IsInteractable() || Skipped(b)) continue;
        auto* rt = b->GetComponent<RectTransform>();
        if (!rt) continue;
        const glm::vec2 centre = rt->ScreenCenter();
        if (centre.x < 0 || centre.y < 0 || centre.x > screen.x || centre.y > screen.y) continue;
        // What a finger at its centre would press: a covered button is no target.
        if (ClickButton(hitAt(centre)) != b) continue;
        const UiRect r = rt->ScreenRect();
        out.push_back({b, centre, r.min, r.max()});
    }
}

Button* GamepadFocus::focused() const {
    return active() ? focus_.get() : nullptr;
}

int GamepadFocus::Index(const Button* b) const {
    if (!b) return -1;
    for (std::size_t i = 0; i < targets_.size(); ++i)
        if (targets_[i].button == b) return static_cast<int>(i);
    return -1;
}

int GamepadFocus::FirstFocus() const {
    // The biggest button is most often the page's main action; among near equals, the central one.
    const glm::vec2 mid = glm::vec2(Screen::size()) * 0.5f;
    int best = 0;
    for (std::size_t i = 1; i < targets_.size(); ++i) {
        const FocusTarget& t = targets_[i];
        const FocusTarget& b = targets_[static_cast<std::size_t>(best)];
        const float area = (t.hi.x - t.lo.x) * (t.hi.y - t.lo.y);
        const float bestArea = (b.hi.x - b.lo.x) * (b.hi.y - b.lo.y);
        if (area > bestArea * 1.1f ||
            (area > bestArea / 1.1f && glm::length(t.centre - mid) < glm::length(b.centre - mid)))
            best = static_cast<int>(i);
    }
    return best;
}

glm::vec2 GamepadFocus::DirectionPressed() {
    using B = GamepadButton;
    struct Pad {
        B button;
        glm::vec2 dir;
    };
    static constexpr Pad pads[] = {
        {B::DpadUp, {0, 1}}, {B::DpadDown, {0, -1}}, {B::DpadLeft, {-1, 0}}, {B::DpadRight, {1, 0}}};
    // A tap of the d-pad counts even when it went down and up within one frame.
    for (const Pad& p : pads) {
        if (!Gamepad::GetButtonDown(p.button)) continue;
        stickDir_ = Gamepad::GetButton(p.button) ? p.dir : glm::vec2(0.0f);
        repeatIn_ = kFirstRepeat;
        return p.dir;
    }
    glm::vec2 want(0.0f);
    for (const Pad& p : pads)
        if (Gamepad::GetButton(p.button)) want = p.dir;
    if (want == glm::vec2(0.0f)) {
        const glm::vec2 s = Gamepad::LeftStick();
        if (glm::length(s) > kStickPush)
            want = std::abs(s.x) > std::abs(s.y) ? glm::vec2(s.x > 0 ? 1.0f : -1.0f, 0.0f)
                                                 : glm::vec2(0.0f, s.y > 0 ? 1.0f : -1.0f);
    }
    if (want == glm::vec2(0.0f)) {
        stickDir_ = want;
        return want;
    }
    if (want != stickDir_) {
        stickDir_ = want;
        repeatIn_ = kFirstRepeat;
        return want;
    }
    repeatIn_ -= Time::unscaledDeltaTime();
    if (repeatIn_ > 0.0f) return glm::vec2(0.0f);
    repeatIn_ = kRepeatEvery;
    return want;
}

void GamepadFocus::Tap(EventSystem& es, bool down) {
    InputEvent e;
    e.type = down ? InputEvent::Type::TouchDown : InputEvent::Type::TouchUp;
    e.fingerId = kGamepadPointerId;
    e.position = pressAt_;
    pressing_ = down;
    es.ProcessEvent(e);
}

void GamepadFocus::Reset(EventSystem& es) {
    if (pressing_) {
        // Lifted away from everything: the pressed button gets its up, and no click.
        pressAt_ = glm::vec2(-1e6f);
        Tap(es, false);
    }
    targets_.clear();
    focus_ = nullptr;
    hasLast_ = false;
    stickDir_ = glm::vec2(0.0f);
}

void GamepadFocus::Update(EventSystem& es) {
    targets_.clear();
    if (Gamepad::isConnected()) CollectTargets(es, targets_);
    Gamepad::SetMenuNavigation(!targets_.empty());
    if (targets_.empty()) {
        const bool keep = hasLast_;
        const glm::vec2 last = lastCentre_;
        Reset(es);
        // A page that blinks away for a frame should not lose the player's place.
        hasLast_ = keep;
        lastCentre_ = last;
        return;
    }
    int cur = Index(focus_.get());
    // A screen of buttons all new (a page opened or closed) starts on its main action; a button that
    // went away from a screen that stays hands the focus to its nearest neighbour.
    const bool newScreen = std::none_of(targets_.begin(), targets_.end(), [this](const FocusTarget& t) {
        return std::find(shown_.begin(), shown_.end(), t.button) != shown_.end();
    });
    shown_.clear();
    for (const FocusTarget& t : targets_) shown_.push_back(t.button);
    if (cur < 0 && newScreen) hasLast_ = false;
    if (cur < 0 && hasLast_) {
        // The focused button went away (its page closed, or it was hidden): the nearest one takes over.
        float bestDist = 0.0f;
        for (std::size_t i = 0; i < targets_.size(); ++i) {
            const float d = glm::length(targets_[i].centre - lastCentre_);
            if (cur < 0 || d < bestDist) {
                cur = static_cast<int>(i);
                bestDist = d;
            }
        }
    }
    if (cur < 0) cur = FirstFocus();
    const glm::vec2 dir = DirectionPressed();
    if (dir != glm::vec2(0.0f) && !pressing_)
        if (const int next = NextFocusInDirection(targets_, cur, dir); next >= 0) cur = next;
    const FocusTarget& t = targets_[static_cast<std::size_t>(cur)];
    focus_ = t.button;
    lastCentre_ = t.centre;
    hasLast_ = true;
    if (Gamepad::GetButtonDown(GamepadButton::A) && !pressing_) {
        pressAt_ = t.centre;
        Tap(es, true);
    }
    if (pressing_ && !Gamepad::GetButton(GamepadButton::A)) Tap(es, false);
}

void GamepadFocus::BuildOverlay(UiDrawList& list, glm::ivec2) {
    const int i = Index(focused());
    if (i < 0) return;
    const FocusTarget& t = targets_[static_cast<std::size_t>(i)];
    UiMeshBuilder mesh(list);
    mesh.SetWhite(UiFont::Default().whitePage(), UiFont::WhiteUv());
    mesh.SetTexture(nullptr);
    mesh.SetElement(glm::mat3(1.0f), 1.0f, {0.0f, 0.0f, -1.0f, -1.0f});
    const glm::vec2 uv = UiFont::WhiteUv();
    // A bright ring with a dark edge outside it, so it shows on light and dark faces alike.
    auto ring = [&](float out, float width, glm::vec4 color) {
        const glm::vec2 lo = t.lo - out, hi = t.hi + out;
        mesh.AddQuad(lo, {hi.x, lo.y + width}, uv, uv, color);
        mesh.AddQuad({lo.x, hi.y - width}, hi, uv, uv, color);
        mesh.AddQuad({lo.x, lo.y + width}, {lo.x + width, hi.y - width}, uv, uv, color);
        mesh.AddQuad({hi.x - width, lo.y + width}, {hi.x, hi.y - width}, uv, uv, color);
    };
    ring(11.0f, 3.0f, {0.10f, 0.07f, 0.04f, 0.85f});
    ring(8.0f, 6.0f, {1.0f, 0.84f, 0.22f, 1.0f});
}

}  // namespace engine
