/*
 * Publishes one shared sprite set and logs lists that are too short, without stopping.
 */
#include "presentation/MyResources.h"

#include "platform/core/GameObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Log.h"

MyResources* MyResources::instance = nullptr;

void MyResources::Awake() {
    // An object that fails to claim the slot skips the checks.
    if (!ClaimSingleInstance(instance, this)) return;
    if (spriteCellFront.size() < 6) Log::Error("MyResources: fewer than six jewel faces");
    if (endsName.size() < 3) Log::Error("MyResources: fewer than three end banners");
}

MyResources::~MyResources() {
    ReleaseSingleInstance(instance, this);
}
