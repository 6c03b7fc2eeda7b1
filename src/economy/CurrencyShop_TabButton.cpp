/*
 * Gives a tab its selected or normal look and reports clicks to the shop. Refresh sets the colour
 * at once but stores only targets for tilt and size; Update then moves the transform towards them
 * frame by frame. A click goes to the shop's ShowTab, and the look changes when Refresh is called
 * with the current tab.
 */
#include "economy/CurrencyShop_TabButton.h"

#include <algorithm>
#include <cmath>

#include "core/MathHelper.h"
#include "platform/object/game_object.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_image.h"

void CurrencyShop_TabButton::Awake() {
    if (engine::Button* b = GetComponent<engine::Button>())
        click_ = b->onClick.Subscribe([this] { OnClick(); });
}

void CurrencyShop_TabButton::Refresh(CurrencyShop::Tab current) {
    if (current == MyTab) {
        if (MyImage) MyImage->color = SelectedColor;
        // The tilt is 5 to 11 degrees to either side, drawn anew at each Refresh of the selected
        // tab, so repeated calls change its lean.
        TargetAngle = engine::Random::Range(5.0f, 11.0f) * (engine::Random::Value() < 0.5f ? -1.0f : 1.0f);
        TargetScale = 1.3f;
        transform()->SetAsLastSibling();  // drawn over its neighbours
    } else {
        if (MyImage) MyImage->color = NormalColor;
        TargetAngle = 0.0f;
        TargetScale = 1.0f;
    }
}

void CurrencyShop_TabButton::OnClick() {
    if (CurrencyShop* shop = CurrencyShop::Instance()) shop->ShowTab(MyTab);
}

void CurrencyShop_TabButton::Update() {
    engine::Transform* t = transform();
    const float dt = engine::Time::deltaTime();
    const float scale = t->localScale().x;
    // Easing stops within 0.05 of the target, so a tab growing from 1.0 to 1.3 settles just above
    // 1.25 rather than exactly on 1.3.
    if (std::abs(scale - TargetScale) > 0.05f) {
        // The clamp keeps a long frame from overshooting: at speed 5 a 1/60 s frame covers about
        // 8% of the gap, and one of 0.2 s or more lands on the target.
        const float s = scale + (TargetScale - scale) * std::clamp(SpeedRotate * dt, 0.0f, 1.0f);
        t->SetLocalScale(glm::vec3(s));
    }
    const float angle = t->localEulerAngles().z;
    const float diff = MathHelper::GetNearestDegreeDiffrence(angle, TargetAngle);
    if (std::abs(diff) > 0.05f) {
        const float step = std::clamp(SpeedRotate * 2.0f * dt, 0.0f, 1.0f);
        t->SetLocalEulerAngles({0.0f, 0.0f, angle + diff * step});
    }
}
