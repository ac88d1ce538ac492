// What the page may ask the game: the back key (the browser's history back), and for its tests and
// tools the state dump and where an object is on the canvas (to touch it as a player would).
#include <emscripten/emscripten.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/core/StateDump.h"
#include "platform/render/Camera.h"
#include "platform/render/Locate.h"
#include "platform/render/Screen.h"

namespace {

/// The text handed to the page; valid until the next call.
const char* Answer(const nlohmann::ordered_json& value) {
    static std::string text;
    text = value.dump();
    return text.c_str();
}

/// {"x", "y"}: a screen point as a fraction of the canvas (0..1 from the top-left).
nlohmann::ordered_json CanvasPoint(Vec2 at) {
    return {{"x", at.x / static_cast<float>(Screen::width())}, {"y", at.y / static_cast<float>(Screen::height())}};
}

}  // namespace

extern "C" {

/// The state dump as JSON text.
EMSCRIPTEN_KEEPALIVE const char* polygem_state() { return Answer(StateDump::Dump()); }

/// The object's point on the canvas (CanvasPoint) and its world position ("world": [x, y, z]), or
/// null when no object has that name or it has no place on screen.
EMSCRIPTEN_KEEPALIVE const char* polygem_locate(const char* name) {
    const GameObject* object = name ? Locate::Object(name) : nullptr;
    Vec2 at;
    if (!object || !Locate::ScreenPoint(*object, at) || Screen::width() <= 0 || Screen::height() <= 0)
        return Answer(nullptr);
    nlohmann::ordered_json answer = CanvasPoint(at);
    const Vec3 world = object->transform.position();
    answer["world"] = {world.x, world.y, world.z};
    return Answer(answer);
}

/// Where a world point is on the canvas (CanvasPoint), or null without a camera.
EMSCRIPTEN_KEEPALIVE const char* polygem_world_to_canvas(float x, float y) {
    const Camera* camera = Camera::main();
    if (!camera || Screen::width() <= 0 || Screen::height() <= 0) return Answer(nullptr);
    return Answer(CanvasPoint(camera->WorldToScreenPoint({x, y, 0})));
}

/// The browser went back in its history (an installed app's back key): the game's back key.
EMSCRIPTEN_KEEPALIVE void polygem_back() { Input::FeedKeyDown(KeyCode::Escape); }

}
