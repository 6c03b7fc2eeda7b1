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
    for (const CarSpec& spec : CarSpecs())
        engine::Templates::Register(CarTemplateName(spec.name), [&spec] { return CarBuilder::Build(spec); });
}

}  // namespace content
