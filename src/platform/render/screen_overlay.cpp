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
    // Insertion sort: stable like std::stable_sort, but without its scratch buffer each frame (the
    // list is a handful of overlays, nearly always in order already).
    out.assign(List().begin(), List().end());
    for (std::size_t i = 1; i < out.size(); ++i) {
        ScreenOverlay* o = out[i];
        const int order = o->OverlayOrder();
        std::size_t j = i;
        for (; j > 0 && order < out[j - 1]->OverlayOrder(); --j) out[j] = out[j - 1];
        out[j] = o;
    }
}

}  // namespace engine
