#include "content/cars/car_models.h"

#include "content/cars/car_builder.h"
#include "content/cars/car_spec.h"
#include "platform/object/templates.h"

namespace content {

std::string CarTemplateName(const char* carName) {
    return std::string(kCarTemplatePrefix) + carName;
}

void RegisterCarTemplates() {
    CarPaint::RegisterShader();
    for (const CarSpec& car : CarSpecs())
        engine::Templates::Register(CarTemplateName(car.name), [&car] { return CarBuilder::Build(car); });
}

}  // namespace content
