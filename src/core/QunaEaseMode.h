#pragma once

// Easing curves for timed UI flows (see MathHelper::GetEaseFlow).
enum class QunaEaseMode : int {
    Linear = 0,
    CubicIn = 1,
    CubicOut = 2,
    CubicInOut = 3,
};
