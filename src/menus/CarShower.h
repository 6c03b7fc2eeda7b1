#pragma once
// The garage preview: the one car model standing on the menu stage, either an owned car (its own
// id, paint and tint) or a catalogue car under its preview id ("<model>_Preview", factory paint).
//
// A car with a CarModel is bound to the shown id and paints itself as in a drive; a bare template
// (no CarModel) has every renderer under it painted with "_PrimaryColor", "_SecondaryColor" (body
// preset) and "_GlassColor" (window preset).
#include <string>

#include "economy/CarEnum.h"
#include "platform/object/component.h"
#include "platform/object/object.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine
struct BodyColorPreset;
struct WindowColorPreset;
class CarModel;

namespace Menu {

class CarShower : public engine::Component {
  public:
    engine::Transform* spawnPoint = nullptr;
    engine::ParticleSystem* color = nullptr;  // burst on paint changes and purchases

    void ShowPlayerCurrentCar();
    void ShowPlayerCarByIndex(int index);
    void ShowDatabaseCar(CarEnum e);
    // An empty carId stands for the preview id of e.
    void SpawnCarModel(CarEnum e, std::string carId);
    void Clear();
    // Re-applies the stored paint and tint of the shown owned car; a body change also plays the
    // burst in the new paint.
    void RefreshCurrentCar(bool window);
    void OnCarPurchased();

    engine::GameObject* currentCar() const { return currentCar_.get(); }
    // The shown car's model; none for an empty stage or a bare template.
    CarModel* GetCurrentModel() const { return _model.get(); }
    const std::string& currentCarId() const { return currentCarId_; }

    static std::string PreviewId(CarEnum e);

  private:
    void Paint(const BodyColorPreset& body, const WindowColorPreset& window);
    // Paints the equipped presets of the shown id; the body preset applied, or none.
    const BodyColorPreset* PaintEquipped(CarEnum e);

    engine::Ref<engine::GameObject> currentCar_;
    engine::Ref<CarModel> _model;
    std::string currentCarId_;
};

}  // namespace Menu
