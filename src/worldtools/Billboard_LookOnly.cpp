#include "worldtools/Billboard_LookOnly.h"

#include "cameras/CamDirector.h"
#include "cameras/CamUnit.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "worldtools/Billboard.h"

void Billboard_LookOnly::Update() {
    current = CamDirector::Current();
    if (!current || !current->_Transform) return;
    const glm::vec3 cameraPos = current->_Transform->position();
    if (glm::distance(cameraPos, transform()->position()) >= maxDistance) return;
    YawTowards(transform(), cameraPos);
}
