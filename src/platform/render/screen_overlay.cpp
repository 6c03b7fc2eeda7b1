#include "platform/render/screen_overlay.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<ScreenOverlay*>& List() {
    static std::vector<ScreenOverlay*> list;
    return list;
}
}  // namespace

void RegisterOverlay(ScreenOverlay* overlay) {
    if (!overlay) return;
    auto& l = List();
    if (std::find(l.begin(), l.end(), overlay) == l.end()) l.push_back(overlay);
}

void UnregisterOverlay(ScreenOverlay* overlay) {
    auto& l = List();
    l.erase(std::remove(l.begin(), l.end(), overlay), l.end());
}

void Overlays(std::vector<ScreenOverlay*>& out) {
    out = List();
    std::stable_sort(out.begin(), out.end(), [](ScreenOverlay* a, ScreenOverlay* b) {
        return a->OverlayOrder() < b->OverlayOrder();
    });
}

}  // namespace engine
