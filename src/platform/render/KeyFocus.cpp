/*
 * Keeps at most one button focused and moves, presses or drops that focus from the frame's input.
 * Process first consumes the claim, then drops a focus that a pointer press or an unreachable
 * button has ended, and only then looks at Tab and Enter. The list of buttons is built afresh on
 * each Tab, so no order is stored between presses. DrawRing only reads the focus.
 */
#include "platform/render/KeyFocus.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"
#include "platform/render/Canvas.h"
#include "platform/render/DrawContext.h"
#include "platform/render/UI.h"

namespace KeyFocus {
namespace {
Ref<Button> focused;
/// Set by ClaimKeys during a frame, read and cleared by the next frame's Process.
bool claimed = false;

// Climbs from the object itself to the nearest ancestor with an active, enabled button; a null
// object gives nullptr.
Button* ButtonOf(GameObject* o) {
    for (; o; o = o->parent())
        if (auto* b = o->GetComponent<Button>(); b && b->isActiveAndEnabled()) return b;
    return nullptr;
}

Vec2 Centre(const GameObject& o) {
    const Rect r = UILayout::ScreenRect(o);
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// The pick at the centre may hit a child of the button, hence the climb through ButtonOf before
// comparing.
bool Reachable(Button& b) {
    return b.interactable && b.isActiveAndEnabled() && ButtonOf(UIEvents::Pick(Centre(b.gameObject()))) == &b;
}

/// Buttons a tap could press, in reading order: rows top to bottom (centres within 12 pixels
/// share a row), each row left to right.
std::vector<Button*> ReachableButtons() {
    struct Entry {
        Vec2 centre;
        Button* button;
    };
    std::vector<Entry> found;
    for (bool behindWorld : {false, true})
        UILayout::Visit(
            [&](GameObject& o, const UIPlacement&) {
                if (auto* b = o.GetComponent<Button>(); b && Reachable(*b)) found.push_back({Centre(o), b});
            },
            behindWorld);
    std::stable_sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.centre.y < b.centre.y; });
    // Rows are measured from their first, topmost centre, not from neighbour to neighbour: centres
    // at y 100, 108 and 115 give a row of two, then a new row, as 115 is 15 below 100.
    for (size_t row = 0; row < found.size();) {
        size_t end = row + 1;
        while (end < found.size() && found[end].centre.y - found[row].centre.y <= 12) ++end;
        std::stable_sort(found.begin() + static_cast<std::ptrdiff_t>(row), found.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const Entry& a, const Entry& b) { return a.centre.x < b.centre.x; });
        row = end;
    }
    std::vector<Button*> out;
    out.reserve(found.size());
    for (const Entry& e : found) out.push_back(e.button);
    return out;
}
}  // namespace

void ClaimKeys() { claimed = true; }

Button* Focused() { return focused.Get(); }

void Process() {
    const bool gameHasKeys = claimed;
    // Cleared before any return below, so a claim lasts for one Process call and has to be
    // renewed.
    claimed = false;
    if (Input::GetMouseButtonDown(0) || Input::touchCount() > 0) focused = nullptr;
    if (Button* b = focused.Get(); b && !Reachable(*b)) focused = nullptr;
    if (gameHasKeys) {
        focused = nullptr;
        return;
    }
    // A text field being edited keeps Enter for itself.
    if (const InputField* field = UIEvents::Focused(); field && field->isFocused() && field->isActiveAndEnabled()) return;
    if (Input::GetKeyDown(KeyCode::Tab)) {
        const std::vector<Button*> buttons = ReachableButtons();
        if (!buttons.empty()) {
            Input::TakeKeyDown(KeyCode::Tab);
            // With no focus, or one not in the list, find gives end and Tab starts at the first
            // button; from the last it wraps round to the first.
            const auto at = std::find(buttons.begin(), buttons.end(), focused.Get());
            focused = at == buttons.end() || at + 1 == buttons.end() ? buttons.front() : *(at + 1);
        }
    }
    // Enter is taken only when a button has the focus; otherwise the key press is left for others.
    if (Button* b = focused.Get(); b && Input::TakeKeyDown(KeyCode::Return)) b->Click();
}

void DrawRing(Graphics& g) {
    const Button* b = focused.Get();
    if (!b || !b->isActiveAndEnabled()) return;
    const Rect r = UILayout::ScreenRect(b->gameObject());
    // A light band with a dark edge on both sides reads on any background.
    const float scale = std::max(1.0f, r.height / 120.0f);
    const float gap = 5 * scale, band = 5 * scale, edge = 2 * scale;
    // The side strips leave out the corners, which the top and bottom strips already cover, so the
    // translucent dark colour is not laid on twice there.
    auto frame = [&](float out, float width, Color c) {
        const Rect o{r.x - out, r.y - out, r.width + 2 * out, r.height + 2 * out};
        SpriteDraw::Fill(g, Affine{}, {o.x, o.y, o.width, width}, c);
        SpriteDraw::Fill(g, Affine{}, {o.x, o.y + o.height - width, o.width, width}, c);
        SpriteDraw::Fill(g, Affine{}, {o.x, o.y + width, width, o.height - 2 * width}, c);
        SpriteDraw::Fill(g, Affine{}, {o.x + o.width - width, o.y + width, width, o.height - 2 * width}, c);
    };
    const Color dark{0.08f, 0.05f, 0.15f, 0.9f};
    // The three frames meet without gaps: for a button 120 pixels high they cover 12 to 10, 10 to
    // 5 and 5 to 3 pixels outside its edge.
    frame(gap + band + edge, edge, dark);
    frame(gap + band, band, Color{1.0f, 0.86f, 0.3f, 1});
    frame(gap, edge, dark);
}

}  // namespace KeyFocus
