#pragma once
// Whether a touch or the mouse is over the interface, so world input can ignore it.
class UIUtils {
  public:
    UIUtils() = delete;
    // index -1, or no touches: the primary mouse button is in use this frame over the interface.
    // Otherwise: touch number `index` is over the interface.
    static bool IsPointerOverUI(int index);
    // Touch 0 when there is one; else the mouse, in debug builds only.
    static bool IsPointerOverUI();
};
