#pragma once
// The two things the customisation screen can change on a car.

namespace Menu {

enum class CarCustomizeType { BodyColor = 0, WindowColor = 1 };

}  // namespace Menu
