#include "scenes/ClockDisplay.h"

#include <string>

#include "board/Data.h"
#include "items/TimeAdd.h"
#include "items/TimeCount.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "play/Manager.h"

namespace {
/// Colour of the seconds and of the gained-seconds label.
constexpr Color TIME_COLOR{1, 0.93f, 0.6f, 1};
constexpr Color GAIN_COLOR{0.7f, 1, 0.45f, 1};
/// Colour of the seconds in the last ten.
constexpr Color LOW_COLOR{1, 0.45f, 0.35f, 1};
/// The tray behind the bar: left and right ends and height, frame-local.
constexpr float TRAY_LEFT = -0.34f, TRAY_RIGHT = 3.8f, TRAY_HEIGHT = 0.56f;

SpriteRenderer* AddSprite(GameObject& o, const std::string& sprite, int sortingOrder) {
    auto* r = o.AddComponent<SpriteRenderer>();
    r->sprite = Sprites::Get(sprite);
    r->sortingOrder = sortingOrder;
    return r;
}

/// A bold text in front of the clock's sprites.
TextMesh* AddText(GameObject& parent, const std::string& name, Vec3 at, float size, Color color, TextAnchor anchor) {
    GameObject* o = GameObject::Create(name, &parent);
    o->transform.localPosition = at;
    auto* t = o->AddComponent<TextMesh>();
    t->size = size;
    t->color = color;
    t->anchor = anchor;
    t->sortingOrder = 3;
    return t;
}

/// The gained-seconds label: the number in its own text, a "+" before it.
Prefab GainLabel() {
    return Prefab{"addTime", [](GameObject& o) {
                      auto* number = o.AddComponent<TextMesh>();
                      number->size = 0.42f;
                      number->color = GAIN_COLOR;
                      number->anchor = TextAnchor::MiddleLeft;
                      number->sortingOrder = 5;
                      AddText(o, "plus", {0, 0, 0}, 0.42f, GAIN_COLOR, TextAnchor::MiddleRight)->text = "+";
                  }};
}
}  // namespace

namespace ClockDisplay {

void Build(Transform* board) {
    GameObject* root = GameObject::Create("TimeCount");
    auto* clock = root->AddComponent<TimeCount>();

    // The stopwatch sits on the bonuses' landing point once the board has come to rest.
    GameObject* frame = GameObject::Create("frame", board ? &board->gameObject : nullptr);
    const Vec3 landing = TimeAdd::CLOCK_POINT;
    frame->transform.localPosition = board ? Vec3{landing.x, landing.y - Manager::BOARD_Y, -1 - board->localPosition.z}
                                           : Vec3{landing.x, landing.y, -1};
    clock->frame = frame;

    GameObject* tray = GameObject::Create("tray", frame);
    tray->transform.localPosition = {(TRAY_LEFT + TRAY_RIGHT) * 0.5f, 0, 0.02f};
    auto* trayFace = AddSprite(*tray, "clock_frame", 0);
    trayFace->sliced = true;
    trayFace->size = {TRAY_RIGHT - TRAY_LEFT, TRAY_HEIGHT};

    GameObject* bar = GameObject::Create("bar", frame);
    bar->transform.localPosition = {0, 0, 0.01f};
    clock->sprRender = AddSprite(*bar, "time_bar", 1);
    clock->sprRender->sliced = true;
    clock->barSprite = Sprites::Get("time_bar");
    clock->barLowSprite = Sprites::Get("time_bar_low");
    clock->barLeft = 0.4f;

    GameObject* watch = GameObject::Create("watch", frame);
    watch->transform.localPosition = {-0.06f, 0.02f, 0};
    watch->transform.localScale = Vec3::One() * 0.82f;
    AddSprite(*watch, "time_bonus", 2);

    // The seconds read on the dark glass at the right end of the tray.
    clock->txtTime = AddText(*frame, "txtTime", {TRAY_RIGHT - 0.42f, 0, 0}, 0.34f, TIME_COLOR, TextAnchor::MiddleCenter);
    clock->timeColor = TIME_COLOR;
    clock->lowColor = LOW_COLOR;
    clock->addTime = GainLabel();

    // Hidden until a timed game starts its clock.
    frame->SetActive(false);
}

}  // namespace ClockDisplay
