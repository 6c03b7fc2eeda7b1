#include "core/NecessaryInfo.h"

#include "platform/object/singleton.h"

void NecessaryInfo::Awake() {
    instance_ = this;
}

void NecessaryInfo::OnDestroy() {
    engine::ReleaseSingleton(instance_, this);
}
