#include "presentation/MyResources.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

MyResources* MyResources::instance = nullptr;

void MyResources::Awake() {
    if (instance && instance != this) {
        Destroy(&gameObject());
        return;
    }
    instance = this;
    if (spriteCellFront.size() < 6) Log::Error("MyResources: fewer than six jewel faces");
    if (endsName.size() < 3) Log::Error("MyResources: fewer than three end banners");
}

MyResources::~MyResources() {
    if (instance == this) instance = nullptr;
}
