/*
 * Turns input events into calls on UI handlers, keeping one record per mouse or touch pointer in
 * pointers_. Presses, moves and releases are hit-tested against the root canvases from the top
 * down; hover is brought up to date first, then the press, drag or release calls follow. Handlers
 * may change both the object tree and the pointer list while they run. For that reason they are
 * given a copy of the event data, and records are looked up again by id after handlers have run.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/object/game_object.h"
#include "platform/object/singleton.h"
#include "platform/ui/graphic.h"

namespace engine {
namespace {

// The nearest object at or above `from` with an enabled component implementing I.
template <typename I>
GameObject* FindHandler(GameObject* from) {
    // The enabled check is made per component, so an object whose only match is disabled is passed
    // over and the search goes on to its parent.
    for (Transform* t = from ? from->transform() : nullptr; t; t = t->parent()) {
        for (const auto& c : t->gameObject()->components())
            if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return t->gameObject();
    }
    return nullptr;
}

// Calls fn on every enabled I of the object. Handlers may destroy or switch off anything, so the
// list is taken first and each one is checked again before its call.
template <typename I, typename Fn>
void Execute(GameObject* go, Fn&& fn) {
    if (!go || !go->IsAlive()) return;
    std::vector<Ref<Component>> targets;
    for (const auto& c : go->components())
        if (dynamic_cast<I*>(c.get())) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.get();
        // The cast cannot fail, since only components that passed it were put on the list.
        if (c && c->isActiveAndEnabled()) fn(*dynamic_cast<I*>(c));
    }
}

// Callers check for a live object first, because a null one would match a Ref whose object is
// gone.
bool Contains(const std::vector<Ref<GameObject>>& list, const GameObject* go) {
    return std::any_of(list.begin(), list.end(), [&](const Ref<GameObject>& r) { return r.get() == go; });
}

}  // namespace

void EventSystem::Awake() {
    ClaimSingleton(current_, this);
}

void EventSystem::OnEnable() {
    RegisterOverlay(focus_.get());
}

void EventSystem::OnDisable() {
    focus_->Reset(*this);
    UnregisterOverlay(focus_.get());
    // The records are dropped here without up or exit calls, unlike in CancelAllPointers.
    pointers_.clear();
}

void EventSystem::OnDestroy() {
    UnregisterOverlay(focus_.get());
    ReleaseSingleton(current_, this);
}

void EventSystem::UpdateGamepadFocus() {
    if (isActiveAndEnabled()) focus_->Update(*this);
}

void EventSystem::RaycastAll(glm::vec2 screen, std::vector<GameObject*>& out) const {
    Raycast(screen, out, false);
}

void EventSystem::Raycast(glm::vec2 screen, std::vector<GameObject*>& out, bool firstOnly) const {
    out.clear();
    const auto canvases = Canvas::RootCanvases();
    // Canvases and their elements both come in drawing order, lowest first, so both lists are
    // walked backwards to meet the topmost one first.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        (*it)->CollectElements(scratch_);
        for (auto e = scratch_.rbegin(); e != scratch_.rend(); ++e) {
            if (!e->graphic->raycastTarget || !e->blocksRaycasts) continue;
            if (!e->InsideClip(screen)) continue;
            // A matrix squashed to almost no area, as from a scale of zero, has no usable inverse
            // for the next step. That step takes the point into the element's own space, where
            // even a rotated element is a plain rectangle.
            if (std::abs(glm::determinant(e->toScreen)) < 1e-12f) continue;
            const glm::vec2 local = glm::vec2(glm::inverse(e->toScreen) * glm::vec3(screen, 1.0f));
            if (!e->rect.Contains(local) || !e->graphic->HitTest(local, e->rect)) continue;
            out.push_back(e->graphic->gameObject());
            if (firstOnly) return;
        }
    }
}

GameObject* EventSystem::RaycastTopmost(glm::vec2 screen) const {
    Raycast(screen, hits_, true);
    return hits_.empty() ? nullptr : hits_.front();
}

bool EventSystem::IsPointerOverGameObject(std::int64_t pointerId) const {
    // Tests the position Input reports now instead of reading pointers_, so a finger whose record
    // is already gone can still be answered for.
    if (pointerId == kMousePointerId) return RaycastTopmost(Input::mousePosition()) != nullptr;
    for (const Touch& t : Input::touches())
        if (t.fingerId == pointerId) return RaycastTopmost(t.position) != nullptr;
    return false;
}

const PointerEventData* EventSystem::pointer(std::int64_t pointerId) const {
    for (const auto& p : pointers_)
        if (p.data.pointerId == pointerId) return &p.data;
    return nullptr;
}

EventSystem::Pointer& EventSystem::GetPointer(std::int64_t id) {
    for (auto& p : pointers_)
        if (p.data.pointerId == id) return p;
    // Adding a record may move the vector's storage, so a reference returned from here must not be
    // kept across a call that can add or remove pointers.
    Pointer& p = pointers_.emplace_back();
    p.data.pointerId = id;
    return p;
}

void EventSystem::ProcessEvent(const InputEvent& e) {
    if (!isActiveAndEnabled()) return;
    using T = InputEvent::Type;
    switch (e.type) {
        case T::MouseMove:
            Move(kMousePointerId, e.position);
            break;
        case T::MouseDown:
            if (e.button == 0) Press(kMousePointerId, e.position);
            break;
        case T::MouseUp:
            if (e.button == 0) Release(kMousePointerId, e.position, false);
            break;
        case T::TouchDown:
            // A finger with the mouse's id would share the mouse's record, so such touches are
            // ignored.
            if (e.fingerId != kMousePointerId) Press(e.fingerId, e.position);
            break;
        case T::TouchMove:
            // A finger without a record, for instance after a cancel, is ignored until it goes
            // down again; otherwise GetPointer would create a record that no press began.
            if (e.fingerId != kMousePointerId && pointer(e.fingerId)) Move(e.fingerId, e.position);
            break;
        case T::TouchUp:
            if (e.fingerId != kMousePointerId && pointer(e.fingerId)) Release(e.fingerId, e.position, true);
            break;
        case T::FocusLost:
        case T::Background:
            // The matching releases may never arrive after this, so whatever is held is let go
            // now.
            CancelAllPointers();
            break;
        default:
            break;
    }
}

// Compares the old chain, the hit and its ancestors, with the new one and tells only the objects
// that differ. Exits run from the innermost object outwards, enters from the outermost inwards.
// Moving between two buttons in one panel exits the first and enters the second, while the panel
// hears nothing.
void EventSystem::UpdateHover(Pointer& p, GameObject* hit) {
    p.data.currentRaycast = hit;
    p.data.pointerEnter = hit;
    chain_.clear();
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        chain_.emplace_back(t->gameObject());
    // Copy what is needed: handlers may press, move or cancel pointers and so touch `pointers_`.
    const PointerEventData data = p.data;
    std::vector<Ref<GameObject>> old = std::move(p.hovered);
    // The last use of p: the handlers called below may move or erase the record it refers to.
    p.hovered = chain_;
    for (auto& r : old)
        if (r && !Contains(chain_, r.get()))
            Execute<IPointerExitHandler>(r.get(), [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    for (auto it = chain_.rbegin(); it != chain_.rend(); ++it)
        if (*it && !Contains(old, it->get()))
            Execute<IPointerEnterHandler>(it->get(),
                                          [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

// Takes the record by value, so the exits can be sent after it has left pointers_.
void EventSystem::ExitAll(Pointer p) {
    const PointerEventData data = p.data;
    const std::vector<Ref<GameObject>> old = std::move(p.hovered);
    for (auto& r : old)
        if (r) Execute<IPointerExitHandler>(r.get(), [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
}

void EventSystem::Press(std::int64_t id, glm::vec2 pos) {
    // Held by Ref: enter handlers may destroy what was hit.
    const Ref<GameObject> hitRef = RaycastTopmost(pos);
    {
        // This reference ends with the block, because UpdateHover runs handlers; the next block
        // looks the record up again.
        Pointer& p = GetPointer(id);
        p.data.delta = pos - p.data.position;
        p.data.position = pos;
        p.data.pressPosition = pos;
        UpdateHover(p, hitRef.get());
    }
    // Null if an enter handler destroyed the object. The searches below then find nothing, and the
    // press is recorded without a target.
    GameObject* hit = hitRef.get();
    // Each search climbs the whole chain before the next kind is tried, so a parent that takes
    // downs wins over a child that only takes clicks.
    GameObject* press = FindHandler<IPointerDownHandler>(hit);
    if (!press) press = FindHandler<IPointerClickHandler>(hit);
    if (!press) press = FindHandler<IPointerUpHandler>(hit);
    GameObject* drag = FindHandler<IDragHandler>(hit);
    if (!drag) drag = FindHandler<IBeginDragHandler>(hit);
    {
        Pointer& p = GetPointer(id);
        p.pressed = true;
        p.data.pointerPress = press;
        p.data.pointerDrag = drag;
        p.data.eligibleForClick = press != nullptr;
        p.data.dragging = false;
    }
    const PointerEventData data = GetPointer(id).data;
    Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::Move(std::int64_t id, glm::vec2 pos) {
    GameObject* hit = RaycastTopmost(pos);
    Pointer& p = GetPointer(id);
    p.data.delta = pos - p.data.position;
    p.data.position = pos;
    UpdateHover(p, hit);
    // Hover handlers may have removed the record. It is then created anew, unpressed, and the move
    // ends here.
    Pointer& q = GetPointer(id);
    if (!q.pressed || !q.data.pointerDrag) return;
    // The first move after the press starts the drag, however short it is, and the same move also
    // sends the first OnDrag.
    if (!q.data.dragging) {
        q.data.dragging = true;
        const PointerEventData data = q.data;
        Execute<IBeginDragHandler>(data.pointerDrag.get(),
                                   [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    }
    // A handler may have released this pointer (a joystick's cancel) or destroyed the target.
    const PointerEventData* now = pointer(id);
    if (!now || !now->pointerDrag) return;
    const PointerEventData data = *now;
    Execute<IDragHandler>(data.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Release(std::int64_t id, glm::vec2 pos, bool lifted) {
    // Held by Ref: enter, exit and up handlers may destroy what was hit.
    const Ref<GameObject> hit = RaycastTopmost(pos);
    {
        Pointer& p = GetPointer(id);
        p.data.delta = pos - p.data.position;
        p.data.position = pos;
        UpdateHover(p, hit.get());
    }
    Pointer& p = GetPointer(id);
    // Copied while the press fields are still set; the record is then cleared before the up, click
    // and end-drag handlers run. One that cancels all pointers therefore finds this one already
    // released and causes no second up.
    const PointerEventData data = p.data;
    const bool wasPressed = p.pressed;
    p.pressed = false;
    p.data.pointerPress = nullptr;
    p.data.pointerDrag = nullptr;
    p.data.eligibleForClick = false;
    p.data.dragging = false;
    if (wasPressed) {
        Execute<IPointerUpHandler>(data.pointerPress.get(),
                                   [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        // Read from the Ref again, because the up handler may have destroyed the object.
        GameObject* press = data.pointerPress.get();
        // Compares handlers, not the objects hit: a press on a button's label and a release on its
        // background both lead up to the button, so it is clicked.
        if (press && data.eligibleForClick && FindHandler<IPointerClickHandler>(hit.get()) == press)
            Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
        if (data.dragging && data.pointerDrag)
            Execute<IEndDragHandler>(data.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    // Only touches are lifted. The mouse keeps its record, since it goes on hovering after the
    // button is released.
    if (lifted) {
        // Taken out first: exit handlers may start or cancel other pointers.
        for (auto it = pointers_.begin(); it != pointers_.end(); ++it) {
            if (it->data.pointerId != id) continue;
            Pointer gone = std::move(*it);
            pointers_.erase(it);
            ExitAll(std::move(gone));
            // The erase made the iterator invalid, and ids are unique in the list, so the loop
            // must stop here.
            break;
        }
    }
}

// Clears the press but keeps the hover list, so exits still arrive when the pointer leaves. With
// pressed off, the later release sends no up, click or end of drag.
void EventSystem::ReleasePointersOn(const GameObject* target) {
    if (!target) return;
    auto under = [&](const Ref<GameObject>& r) {
        return r && r->transform()->IsChildOf(target->transform());
    };
    for (auto& p : pointers_) {
        if (under(p.data.pointerPress) || under(p.data.pointerDrag)) {
            p.pressed = false;
            p.data.pointerPress = nullptr;
            p.data.pointerDrag = nullptr;
            p.data.eligibleForClick = false;
            p.data.dragging = false;
        }
    }
}

void EventSystem::CancelAllPointers() {
    // Moved out first, so handlers that start or cancel pointers work on the emptied member and
    // not on the list being looped over.
    std::vector<Pointer> all = std::move(pointers_);
    pointers_.clear();
    for (auto& p : all) {
        const PointerEventData data = p.data;
        if (p.pressed)
            Execute<IPointerUpHandler>(data.pointerPress.get(),
                                       [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        // Execute ignores a null target, so one destroyed by the up handler needs no check here.
        if (p.pressed && data.dragging)
            Execute<IEndDragHandler>(data.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
        ExitAll(std::move(p));
    }
}

}  // namespace engine
