/*
 * Draws pictures and text inside their UI rectangles, and turns pointer and key input into button
 * clicks and text editing. UIEvents::Process finds the element under a press, then its nearest
 * enabled button and input field, and keeps both between frames until the release or a change of
 * focus. Buttons show that state as a tint on their graphic, while a focused field edits its own
 * text in Update.
 */
#include "platform/render/UI.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/KeyFocus.h"

void Image::DrawUI(DrawContext& ctx, const Affine& m, Rect r) {
    const Color c = DrawColor();
    // The fill narrows the rectangle first, so preserveAspect below fits the sprite into what is
    // left: at 0.25, a 200-wide element keeps 50. Negative amounts count as 0.
    if (fillAmount < 1) r.width *= std::max(0.0f, fillAmount);
    if (!sprite) {
        SpriteDraw::Fill(ctx.graphics, m, r, c);
        return;
    }
    if (preserveAspect && sprite->rect.height > 0 && r.height > 0) {
        const float aspect = sprite->rect.width / sprite->rect.height;
        // A 200×100 sprite has aspect 2. In a 300×100 rectangle (3 > 2) the width becomes 200 and
        // x moves by 50; in 100×100 the height becomes 50 and y moves by 25.
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r.x += (r.width - w) / 2;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) / 2;
            r.height = h;
        }
    }
    SpriteDraw::Draw(ctx.graphics, *sprite, m, r, c, sliced, 100.0f / sprite->pixelsPerUnit);
}

void Image::SetNativeSize() {
    if (!sprite) return;
    if (auto* rt = gameObject().GetComponent<RectTransform>()) {
        // At 200 pixels per unit k is 0.5, so a sprite 300 pixels wide makes the element 150 units
        // wide.
        const float k = 100.0f / sprite->pixelsPerUnit;
        rt->sizeDelta = {sprite->rect.width * k, sprite->rect.height * k};
    }
}

void Text::DrawUI(DrawContext& ctx, const Affine& m, Rect r) {
    SpriteDraw::Text(ctx.graphics, text, m, r, alignment, fontSize, SpriteDraw::ScaleOf(m), bold, DrawColor(), shrinkToFit);
}

void Button::Start() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Button::Update() {
    if (!targetGraphic) return;
    // Disabled wins over pressed. The tint is written anew on each update, so a value set
    // elsewhere does not last.
    targetGraphic->tint = !interactable ? disabledColor : pressed ? pressedColor : normalColor;
}

void Button::Click() {
    if (!interactable) return;
    // Copy: a handler may add handlers or destroy this button's object.
    auto handlers = onClick;
    for (auto& h : handlers)
        if (h) h();
}

namespace {
/// Bytes of the UTF-8 sequence that starts with `lead` (a stray byte counts as one).
size_t SequenceLength(unsigned char lead) { return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

size_t CodePoints(const std::string& s) {
    // Counts the bytes that are not UTF-8 continuations (10xxxxxx), so the two bytes of "é" count
    // once.
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void PopCodePoint(std::string& s) {
    while (!s.empty()) {
        const unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        // Continuation bytes go first and the lead byte ends the loop: "aé" loses two bytes and
        // leaves "a".
        if ((c & 0xC0) != 0x80) break;
    }
}

/// Appends `typed` to `value`, one character at a time, while the limit allows; a line break or
/// a tab becomes a blank and other control characters are dropped. Returns whether it changed.
bool Append(std::string& value, const std::string& typed, int limit) {
    bool changed = false;
    size_t count = CodePoints(value);
    for (size_t i = 0; i < typed.size();) {
        const auto lead = static_cast<unsigned char>(typed[i]);
        // Clamped so that a sequence cut off at the end of the input stays within the string.
        const size_t len = std::min(SequenceLength(lead), typed.size() - i);
        std::string piece = typed.substr(i, len);
        i += len;
        if (lead == '\n' || lead == '\r' || lead == '\t') piece = " ";
        else if (lead < 0x20 || lead == 0x7F) continue;
        if (limit > 0 && count >= static_cast<size_t>(limit)) break;
        value += piece;
        ++count;
        changed = true;
    }
    return changed;
}
}  // namespace

void InputField::ShowText() {
    if (!textComponent) return;
    // The caret shows in the first half of each second: at 0.3 and 1.3, not at 1.7. It is added to
    // the displayed text, never to `value`.
    const bool caretOn = focused && std::fmod(caretTime, 1.0f) < 0.5f;
    textComponent->text = value + (caretOn ? "|" : "");
}

void InputField::SetText(std::string v) {
    std::string cut;
    // Building from empty applies the same filtering and limit as typing.
    Append(cut, v, characterLimit);
    const bool changed = cut != value;
    value = std::move(cut);
    ShowText();
    if (changed && onValueChanged) onValueChanged(value);
}

void InputField::Focus() {
    if (!interactable) return;
    focused = true;
    caretTime = 0;
    UIEvents::SetFocus(this);
    ShowText();
}

void InputField::EndEdit() {
    if (!focused) return;
    // Cleared before the handler runs, so a handler that disables this field and re-enters EndEdit
    // returns at once.
    focused = false;
    ShowText();
    if (onEndEdit) onEndEdit(value);
}

void InputField::OnDisable() { EndEdit(); }

void InputField::Update() {
    if (placeholder) placeholder->gameObject().SetActive(value.empty() && !focused);
    if (!focused) return;
    bool changed = Append(value, Input::inputString(), characterLimit);
    // Runs after the typed text is added, so Backspace in the same frame removes the newest
    // character.
    if (Input::GetKeyDown(KeyCode::Backspace) && !value.empty()) {
        PopCodePoint(value);
        changed = true;
    }
    if (changed) caretTime = 0;  // the caret stays visible while typing
    if (changed && onValueChanged) onValueChanged(value);
    caretTime += Time::unscaledDeltaTime();
    ShowText();
    if (Input::GetKeyDown(KeyCode::Return)) {
        if (onSubmit) onSubmit(value);
        EndEdit();
    }
}

namespace UIEvents {
namespace {
Ref<Button> pressedButton;
Ref<InputField> focusedField;
bool pressOnUI = false;

// Hit test in reverse drawing order over both canvas layers (front layer first).
GameObject* PickIn(Vec2 screen, bool behindWorld) {
    // Later matches overwrite earlier ones, so the last visited element containing the point wins.
    GameObject* hit = nullptr;
    UILayout::Visit(
        [&](GameObject& object, const UIPlacement& p) {
            auto* g = object.GetComponent<Graphic>();
            if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) return;
            // The point is brought into the element's own space, so a scaled or rotated element is
            // still tested against its plain rectangle.
            const Affine toLocal = (UILayout::CanvasToScreen(*p.canvas) * p.localToCanvas).Inverse();
            const Vec2 local = toLocal.Apply(screen);
            const Rect& r = p.rect;
            if (local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height) hit = &object;
        },
        behindWorld);
    return hit;
}

// Lets a press on a button's child picture reach the button; disabled components are passed over
// and the climb goes on.
template <class T>
T* InAncestors(GameObject* o) {
    for (; o; o = o->parent())
        if (auto* t = o->GetComponent<T>(); t && t->isActiveAndEnabled()) return t;
    return nullptr;
}
}  // namespace

GameObject* Pick(Vec2 screen) {
    if (GameObject* front = PickIn(screen, false)) return front;
    return PickIn(screen, true);
}

bool PressWasOnUI() { return pressOnUI; }
InputField* Focused() { return focusedField.Get(); }

void SetFocus(InputField* field) {
    // Refocusing the same field does not end its editing; nullptr ends whichever is active.
    if (InputField* current = focusedField.Get(); current && current != field) current->EndEdit();
    focusedField = field;
}

void Process() {
    Canvas* backKeyTarget = nullptr;
    // Picks the highest sortingOrder; on a tie the later canvas wins, so orders 0, 5, 5 give the
    // third.
    for (Canvas* canvas : Canvas::All())
        if (canvas->onBackKey && canvas->isActiveAndEnabled() &&
            (!backKeyTarget || canvas->sortingOrder >= backKeyTarget->sortingOrder))
            backKeyTarget = canvas;
    if (backKeyTarget && Input::TakeKeyDown(KeyCode::Escape)) {
        const std::function<void()> onBack = backKeyTarget->onBackKey;  // it may close its canvas
        onBack();
    }
    KeyFocus::Process();
    if (Input::GetMouseButtonDown(0)) {
        GameObject* hit = Pick(Input::mousePosition());
        pressOnUI = hit != nullptr;
        Button* button = InAncestors<Button>(hit);
        InputField* field = InAncestors<InputField>(hit);
        if (field && field->interactable)
            field->Focus();
        else
            SetFocus(nullptr);
        pressedButton = button && button->interactable ? button : nullptr;
        if (Button* b = pressedButton.Get()) b->pressed = true;
    }
    const InputField* field = focusedField.Get();
    // EndEdit leaves focusedField set, hence the isFocused check. Coming after the press, this
    // already sees a field tapped in this frame.
    Input::SetTextCapture(field && field->isFocused() && field->isActiveAndEnabled());
    if (Input::GetMouseButtonUp(0)) {
        Button* down = pressedButton.Get();
        pressedButton = nullptr;
        if (down) {
            down->pressed = false;
            // Releasing elsewhere cancels the click. `pressed` is reset beforehand because a
            // handler may destroy the button.
            if (InAncestors<Button>(Pick(Input::mousePosition())) == down) down->Click();
        }
    }
}

}  // namespace UIEvents
