#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Canvas.h"
#include "platform/render/DrawContext.h"
#include "platform/render/Sprite.h"

/// A drawable UI element, drawn in hierarchy order under its canvas.
class Graphic : public Component {
public:
    Color color = Color::White();  ///< Tint; alpha fades.
    bool raycastTarget = true;     ///< Takes pointer presses (and blocks elements behind it).
    Color tint = Color::White();   ///< Multiplied in by a button's state colours.

    /// Draws the element filling `rect` (local units) through `toScreen`.
    virtual void DrawUI(DrawContext& context, const Affine& toScreen, Rect rect) = 0;
    /// Colour after the button tint.
    Color DrawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
};

/// A UI picture: a sprite stretched (or 9-sliced) over the element's rectangle, or a solid fill.
class Image : public Graphic {
public:
    SpritePtr sprite;            ///< Empty: a solid rectangle of `color`.
    bool sliced = false;         ///< Keep the sprite's borders, stretch the middle.
    bool preserveAspect = false; ///< Fit the sprite inside the rectangle without distortion.
    float fillAmount = 1;        ///< 0..1, horizontal fill from the left (progress bars).
    void DrawUI(DrawContext& context, const Affine& toScreen, Rect rect) override;
    /// Sets the element's size to the sprite's design size (2 sprite pixels per unit).
    void SetNativeSize();
};

/// UI text in the element's rectangle.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;
    float fontSize = 40;                          ///< Line height in canvas units.
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = true;
    /// A line wider than the element is drawn smaller so that it fits (names of any length).
    bool shrinkToFit = false;
    void DrawUI(DrawContext& context, const Affine& toScreen, Rect rect) override;
};

/// A pressable element: on release over the same element, runs its click handlers in order.
class Button : public Component {
public:
    bool interactable = true;             ///< Disabled buttons ignore presses and draw dimmed.
    Graphic* targetGraphic = nullptr;     ///< Tinted by state; defaults to a Graphic on the same object.
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::vector<std::function<void()>> onClick;  ///< Handlers in the order added.

    void AddListener(std::function<void()> handler) { onClick.push_back(std::move(handler)); }
    void Start() override;
    void Update() override;
    /// Runs the click handlers (the pointer path and scripts both come here).
    void Click();
    bool pressed = false;  ///< The pointer went down on it and is still down.
};

/// A one-line text entry. Tap to focus; typed and pasted text is added at the end (control
/// characters dropped, line breaks and tabs as blanks) up to the limit, Backspace deletes the last
/// character, Enter submits and ends editing. A blinking caret follows the text while focused.
class InputField : public Component {
public:
    Text* textComponent = nullptr;   ///< Shows the text.
    Text* placeholder = nullptr;     ///< Shown while the text is empty.
    int characterLimit = 0;          ///< Code points; 0 = no limit.
    bool interactable = true;
    std::function<void(const std::string&)> onEndEdit;   ///< Called when editing ends.
    std::function<void(const std::string&)> onValueChanged;
    std::function<void(const std::string&)> onSubmit;    ///< Enter was pressed (before onEndEdit).

    const std::string& text() const { return value; }
    /// Replaces the text (cut to the limit) and calls onValueChanged when it changed.
    void SetText(std::string v);
    bool isFocused() const { return focused; }
    /// Starts editing (as a tap on the field does).
    void Focus();
    void EndEdit();
    void Update() override;
    void OnDisable() override;

private:
    std::string value;
    bool focused = false;
    float caretTime = 0;
    void ShowText();
};

/// Pointer routing to buttons and input fields (the UI's event system).
namespace UIEvents {
/// Handles this frame's pointer press and release; called by the frame loop after input.
void Process();
/// The topmost raycast element under a screen point, or nullptr.
GameObject* Pick(Vec2 screen);
/// Whether the last press landed on a UI element.
bool PressWasOnUI();
/// The focused input field, if any.
InputField* Focused();
/// Makes `field` (or none) the focused one, ending the editing of another.
void SetFocus(InputField* field);
}  // namespace UIEvents
