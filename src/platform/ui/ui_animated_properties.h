#pragma once
// The UI's animatable properties: CanvasGroup alpha, RectTransform position and size, Graphic colour
// (under "Graphic", "Image" and "Text"). Safe to call more than once; the canvas calls it on wake so
// any scene with UI has them before its first clip plays.
namespace engine {
void RegisterUiAnimatedProperties();
}  // namespace engine
