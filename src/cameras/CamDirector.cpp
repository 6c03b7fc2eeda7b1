/*
 * Keeps the registered camera units, the current one, the default and a history of those
 * displaced. Activation switches the old unit off, pushes it on the history and switches the new
 * one on; RevertFrom walks back the other way. All state is static and holds plain pointers, so a
 * unit must be passed to Forget before it is destroyed.
 */
#include "cameras/CamDirector.h"

#include <algorithm>

#include "cameras/CamUnit.h"
#include "core/GameCore.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "worldtools/Billboard.h"

bool CamDirector::IsDriveRunning() {
    const GameCore* core = GameCore::Instance();
    return core && core->IsGameStarted();
}

void CamDirector::SetCurrent(CamUnit* unit) {
    if (current_ == unit) return;
    current_ = unit;
    // Billboards are a leaf and cannot ask the director; tell them where the current camera is.
    if (!CurrentBillboardCamera)
        CurrentBillboardCamera = [] {
            return BillboardCamera{current_, current_ ? current_->_Transform : nullptr};
        };
    OnChange.Raise();
}

// A unit is listed once, and its place in the list is the index that ActivateCamera(int) takes.
void CamDirector::Register(CamUnit* unit) {
    if (!unit || !IsDriveRunning()) return;
    if (std::find(camUnits_.begin(), camUnits_.end(), unit) == camUnits_.end()) camUnits_.push_back(unit);
}

// Unlike Forget, this does nothing outside a drive and leaves the default unit in place.
void CamDirector::Unregister(CamUnit* unit) {
    if (!unit || !IsDriveRunning()) return;
    std::erase(camUnits_, unit);
    std::erase(cameraHistory_, unit);
    if (current_ == unit) SetCurrent(nullptr);
}

void CamDirector::Forget(CamUnit* unit) {
    if (!unit) return;
    std::erase(camUnits_, unit);
    std::erase(cameraHistory_, unit);
    if (defaultUnit_ == unit) defaultUnit_ = nullptr;
    if (current_ == unit) SetCurrent(nullptr);
}

void CamDirector::Reset() {
    camUnits_.clear();
    cameraHistory_.clear();
    // Cleared directly, not through SetCurrent, so OnChange is not raised.
    current_ = nullptr;
    defaultUnit_ = nullptr;
}

void CamDirector::ActivateCamera(CamUnit* target) {
    // Noted before the checks below, so a default unit is remembered even when it cannot be
    // activated yet.
    if (target && target->ItsDefualt) defaultUnit_ = target;
    if (!target || !IsDriveRunning() || target == current_) return;
    if (current_) {
        current_->SetActive(false);
        cameraHistory_.push_back(current_);
    }
    target->SetActive(true);
    SetCurrent(target);
}

void CamDirector::ActivateCamera(int index) {
    if (!IsDriveRunning() || index < 0 || index >= static_cast<int>(camUnits_.size())) return;
    ActivateCamera(camUnits_[static_cast<std::size_t>(index)]);
}

void CamDirector::ActivateCamera(const std::string& name) {
    for (CamUnit* unit : camUnits_) {
        if (unit->gameObject()->name() == name) {
            ActivateCamera(unit);
            return;
        }
    }
    engine::Log::Warning("Camera with name '" + name + "' not found.");
}

void CamDirector::GoDefaultUnit() {
    if (defaultUnit_) ActivateCamera(defaultUnit_);
}

void CamDirector::RevertFrom(CamUnit* unit) {
    if (!unit || unit != current_) return;
    unit->SetActive(false);
    // Must be cleared before the fallback. Otherwise ActivateCamera would push the leaving unit on
    // the history, or return early when that unit is itself the default.
    current_ = nullptr;
    if (cameraHistory_.empty()) {
        GoDefaultUnit();
        // No default to fall back to: the screen is left without a current unit.
        if (!current_) OnChange.Raise();
        return;
    }
    CamUnit* previous = cameraHistory_.back();
    cameraHistory_.pop_back();
    previous->SetActive(true);
    current_ = previous;
    OnChange.Raise();
}
