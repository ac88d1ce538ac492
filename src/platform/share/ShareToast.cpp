/*
 * Builds a toast as its own canvas object with a panel and one text per line, then animates it by
 * age. Show replaces the toast already up, fills the list of graphics and runs Update once, so the
 * first alpha is set before Show returns. Later Update calls fade every listed graphic together
 * and finally destroy the root object. A file-level pointer tracks the current toast without
 * owning it.
 */
#include "platform/share/ShareToast.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/render/Canvas.h"
#include "platform/render/Sprite.h"
#include "platform/render/UI.h"

namespace {
ShareToast* current = nullptr;

constexpr float FADE_IN = 0.2f, FADE_OUT = 0.5f;
constexpr float WIDTH = 660, TITLE_SIZE = 34, LINE_SIZE = 23, PADDING = 26;
/// Bottom edge of the note, canvas units: clear of the banner strip.
constexpr float BOTTOM = 130;

// Adds a text row `top` units below the panel's upper edge. The anchors span the panel's width, so
// the negative width delta leaves PADDING on both sides: 660 - 52 = 608 units.
Text* AddText(GameObject* parent, const std::string& name, const std::string& text, float size, float top, bool bold,
              Color color) {
    GameObject* o = GameObject::Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {-2 * PADDING, size * 1.3f};
    rt->anchoredPosition = {0, -top};
    auto* label = o->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->bold = bold;
    label->color = color;
    return label;
}
}  // namespace

ShareToast* ShareToast::Current() { return current; }

ShareToast* ShareToast::Show(const std::string& title, const std::vector<std::string>& lines) {
    if (current) Destroy(&current->gameObject());
    GameObject* root = GameObject::Create("ShareToast");
    root->AddComponent<Canvas>()->sortingOrder = SORTING_ORDER;
    SceneManager::DontDestroyOnLoad(root);

    // Rows are 1.3 times their font size. Two lines give 52 + 44.2 + 59.8 = 156 units; the loop
    // below advances `top` by the same step, so the two must change together.
    const float height = 2 * PADDING + TITLE_SIZE * 1.3f + LINE_SIZE * 1.3f * static_cast<float>(lines.size());
    GameObject* panel = GameObject::Create("ShareToastPanel", root);
    auto* rt = panel->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 0};
    rt->pivot = {0.5f, 0};
    rt->sizeDelta = {WIDTH, height};
    rt->anchoredPosition = {0, BOTTOM};
    auto* back = panel->AddComponent<Image>();
    back->sprite = Sprites::Get("panel");
    // Without the sprite the panel is a plain dark rectangle, and there is nothing to slice.
    back->sliced = static_cast<bool>(back->sprite);
    back->color = back->sprite ? Color::White() : Color{0.1f, 0.08f, 0.25f, 0.95f};
    back->raycastTarget = false;

    auto* toast = root->AddComponent<ShareToast>();
    toast->graphics.push_back(back);
    toast->shown.push_back(title);
    toast->graphics.push_back(AddText(panel, "ShareToastTitle", title, TITLE_SIZE, PADDING, true, {1, 0.86f, 0.35f, 1}));
    float top = PADDING + TITLE_SIZE * 1.3f;
    for (size_t k = 0; k < lines.size(); ++k) {
        toast->shown.push_back(lines[k]);
        toast->graphics.push_back(
            AddText(panel, "ShareToastLine" + std::to_string(k), lines[k], LINE_SIZE, top, false, Color::White()));
        top += LINE_SIZE * 1.3f;
    }
    current = toast;
    toast->Update();
    return toast;
}

ShareToast::~ShareToast() {
    // The replaced toast may be destroyed after its successor is registered; the comparison keeps
    // it from clearing the newer pointer.
    if (current == this) current = nullptr;
}

void ShareToast::Update() {
    age += Time::unscaledDeltaTime();
    // Time since the hold ended, negative before that. At age 0.1 alpha is 0.5; at 4.45 `out` is
    // 0.25 and alpha is 0.5 again; at 4.7 the toast is removed.
    const float out = age - FADE_IN - HOLD_SECONDS;
    const float alpha = age < FADE_IN ? age / FADE_IN : out <= 0 ? 1.0f : std::max(0.0f, 1 - out / FADE_OUT);
    for (Graphic* g : graphics) g->color.a = alpha;
    // Further updates while destruction is pending must not request it again.
    if (out >= FADE_OUT && !gameObject().isDestroying()) Destroy(&gameObject());
}
