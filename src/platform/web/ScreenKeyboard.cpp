#include "platform/web/ScreenKeyboard.h"

#include <emscripten/emscripten.h>

#include <string>

#include "platform/core/Ref.h"
#include "platform/input/Input.h"
#include "platform/render/UI.h"

namespace ScreenKeyboard {
namespace {

/// The field the page's text box is open for; empty when it is closed.
Ref<InputField> openFor;
bool open = false;
/// The text the page's text box holds.
std::string shown;

InputField* Editing() {
    InputField* field = UIEvents::Focused();
    return field && field->isFocused() && field->isActiveAndEnabled() ? field : nullptr;
}

}  // namespace

void Follow() {
    InputField* field = Editing();
    if (!field) {
        if (!open) return;
        open = false;
        openFor = nullptr;
        EM_ASM({
            if (Module.polygemKeyboard) Module.polygemKeyboard.close();
        });
        return;
    }
    // A new field, or its text changed by the game: the text box shows it (and takes the focus).
    if (open && openFor.Get() == field && field->text() == shown) return;
    open = true;
    openFor = field;
    shown = field->text();
    EM_ASM({
        if (Module.polygemKeyboard) Module.polygemKeyboard.open(UTF8ToString($0));
    }, shown.c_str());
}

}  // namespace ScreenKeyboard

extern "C" {

/// The page's text box changed to `text` (UTF-8): it becomes the text of the field being edited.
/// Returns what the field kept (its limit may cut it), for the text box to show; valid until the
/// next change.
EMSCRIPTEN_KEEPALIVE const char* polygem_keyboard_text(const char* text) {
    InputField* field = ScreenKeyboard::Editing();
    if (!field || !text) return "";
    field->SetText(text);
    ScreenKeyboard::shown = field->text();
    return ScreenKeyboard::shown.c_str();
}

/// A key of the page's text box that is not text ("Enter", "Escape"), as the keyboard's key.
EMSCRIPTEN_KEEPALIVE void polygem_keyboard_key(const char* name) {
    if (const KeyCode key = name ? Input::KeyFromName(name) : KeyCode::None; key != KeyCode::None) Input::FeedKeyDown(key);
}

}
