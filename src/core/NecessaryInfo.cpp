/*
 * Publishes the component as the shared instance while it lives.
 */
#include "core/NecessaryInfo.h"

#include "platform/object/singleton.h"

void NecessaryInfo::Awake() {
    PublishInstance();
}

void NecessaryInfo::OnDestroy() {
    ReleaseInstance();
}
