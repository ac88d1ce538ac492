/*
 * Creates the camera, the background and the UI pieces that scenes are put together from, keeping
 * no state between calls. UIObject is the base: pictures, texts, buttons and decorations get their
 * anchored rectangle from it and add components on top. UIButton in turn uses UIImage and UIText
 * for its icon and label, and IconRow repeats UIButton at computed positions. Most helpers return
 * the component a caller will want to adjust or store, rather than its object.
 */
#include "scenes/Layout.h"

#include "platform/anim/Rigs.h"
#include "platform/anim/SkeletonGraphic.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/UI.h"
#include "presentation/ButtonClickEffect.h"
#include "presentation/CCamera.h"

namespace Layout {

GameObject* MakeCamera() {
    GameObject* o = GameObject::Create("Main Camera");
    o->transform.localPosition = {0, 0, -10};
    o->AddComponent<Camera>();
    auto* fit = o->AddComponent<CCamera>();
    fit->landscape = false;
    // Equal limits pin the design width at 720, while the height may range from 1280 (9:16) to
    // 1600 (9:20).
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
    // The picture fills its canvas, so it is kept out of touch picking.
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

GameObject* UIFill(const std::string& name, GameObject* parent) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>()->Stretch();
    return o;
}

// Slicing and aspect keeping exclude each other: a sliced picture fills the box, a plain one keeps
// its proportions within it. Raycasts are off so that an icon on a button does not take the tap
// meant for the face.
Image* UIImage(const std::string& name, GameObject* parent, const std::string& sprite, Vec2 anchor, Vec2 position,
               Vec2 size, bool sliced) {
    auto* image = UIObject(name, parent, anchor, position, size)->AddComponent<Image>();
    image->sprite = Sprites::Get(sprite);
    image->sliced = sliced;
    image->preserveAspect = !sliced;
    image->raycastTarget = false;
    return image;
}

Text* UIText(const std::string& name, GameObject* parent, const std::string& text, Vec2 anchor, Vec2 position,
             Vec2 size, float fontSize, Color color) {
    auto* t = UIObject(name, parent, anchor, position, size)->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

Button* UIButton(const std::string& name, GameObject* parent, const std::string& face, const std::string& icon,
                 const std::string& label, Vec2 anchor, Vec2 position, Vec2 size, std::function<void()> onClick) {
    GameObject* o = UIObject(name, parent, anchor, position, size);
    auto* image = o->AddComponent<Image>();
    image->sprite = Sprites::Get(face);
    image->sliced = true;
    auto* button = o->AddComponent<Button>();
    auto* effect = o->AddComponent<ButtonClickEffect>();
    // For a 420 by 130 button with icon and label, the icon is 72.8 wide and centred at -210 + 65
    // = -145.
    const float iconSide = size.y * 0.56f, margin = 12;
    // With a label the picture sits at the left end and the label centres in the room right of
    // it, a margin clear of both.
    const float iconX = label.empty() ? 0 : -size.x / 2 + size.y * 0.5f;
    if (!icon.empty()) UIImage(name + "Icon", o, icon, {0.5f, 0.5f}, {iconX, 4}, {iconSide, iconSide});
    // A label's capitals centre on the whole face, its bottom bevel included: a little lower than
    // the picture, whose weight sits higher.
    if (!label.empty()) {
        // In the same button the label runs from -145 + 36.4 + 12 = -96.6 to 198, so it centres at
        // 50.7. Without an icon both margins are equal and the label centres at 0.
        const float left = icon.empty() ? -size.x / 2 + margin : iconX + iconSide / 2 + margin;
        const float right = size.x / 2 - margin;
        UIText(name + "Label", o, label, {0.5f, 0.5f}, {(left + right) / 2, 1}, {right - left, size.y * 0.6f},
               size.y * 0.34f, Color::White());
    }
    // The handler is moved into the listener, so onClick must not be used after this. It may be
    // empty, and calling an empty std::function throws, hence the check.
    button->AddListener([effect, handler = std::move(onClick)] {
        effect->ClickEffect();
        if (handler) handler();
    });
    return button;
}

std::vector<Button*> IconRow(GameObject* parent, const std::string& face, Vec2 anchor, float y, float pitch, float side,
                             const std::vector<IconButton>& buttons) {
    std::vector<Button*> row;
    // Half the span between the outer centres, to the left: four buttons at pitch 130 start at
    // -195. An empty list skips the loop and returns an empty row.
    const float first = -pitch * static_cast<float>(buttons.size() - 1) / 2;
    for (const IconButton& b : buttons) {
        // The row's current size serves as the button's index, since the button is added after its
        // x is computed.
        const float x = first + pitch * static_cast<float>(row.size());
        row.push_back(UIButton(b.name, parent, face, b.icon, "", anchor, {x, y}, {side, side}, b.onClick));
    }
    return row;
}

SkeletonGraphic* UIDecoration(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position,
                              std::initializer_list<const char*> parts, float lift) {
    GameObject* o = UIObject(name, parent, anchor, position, {720, 200});
    // Moves the pivot to the bottom edge, so that `position` places that edge instead of the
    // middle.
    o->GetComponent<RectTransform>()->pivot = {0.5f, 0};
    std::vector<SpritePtr> sprites;
    for (const char* part : parts) sprites.push_back(Sprites::Get(part));
    auto* rig = static_cast<SkeletonGraphic*>(Rigs::MakeFloatingCluster(*o, sprites, true));
    // Must follow the rig call, which makes the children. Adding the lift keeps the arrangement
    // the rig gave them; children without a RectTransform are skipped.
    for (const auto& bone : o->children())
        if (auto* rt = bone->GetComponent<RectTransform>()) rt->anchoredPosition.y += lift;
    return rig;
}

}  // namespace Layout
