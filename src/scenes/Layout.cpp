#include "scenes/Layout.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/UI.h"
#include "presentation/CCamera.h"

namespace Layout {

GameObject* MakeCamera() {
    GameObject* o = GameObject::Create("Main Camera");
    o->transform.localPosition = {0, 0, -10};
    o->AddComponent<Camera>();
    auto* fit = o->AddComponent<CCamera>();
    fit->landscape = false;
    fit->minWidth = fit->maxWidth = 720;
    fit->minHeight = 1280;
    fit->maxHeight = 1600;
    return o;
}

GameObject* MakeBackground() {
    GameObject* o = GameObject::Create("Background");
    auto* canvas = o->AddComponent<Canvas>();
    canvas->sortingOrder = -100;
    GameObject* image = GameObject::Create("Image", o);
    image->AddComponent<RectTransform>()->Stretch();
    auto* img = image->AddComponent<Image>();
    img->sprite = Sprites::Get("background");
    img->raycastTarget = false;
    return o;
}

GameObject* UIObject(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject* o = GameObject::Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchor(anchor);
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return o;
}

}  // namespace Layout
