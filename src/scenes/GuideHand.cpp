#include "scenes/GuideHand.h"

#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "play/Manager.h"

namespace GuideHand {

void Build(Manager& manager) {
    // The object's position is the fingertip (the sprite's pivot). It starts a little smaller
    // than its showing scale of 1, so each demonstration grows the hand in before it moves.
    GameObject* hand = GameObject::Create("guid_hand");
    hand->transform.localPosition = Manager::GuidHandPath(0).start;
    hand->transform.localScale = {0.7f, 0.7f, 1};
    GameObject* picture = GameObject::Create("hand", hand);
    picture->transform.localScale = {1.1f, 1.1f, 1};
    auto* sprite = picture->AddComponent<SpriteRenderer>();
    sprite->sprite = Sprites::Get("hand");
    sprite->sortingOrder = 10;  // over the piece it demonstrates with
    hand->SetActive(false);
    manager.guid_hand = &hand->transform;
}

}  // namespace GuideHand
