#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Graphics.h"

/// A component that draws into the immediate-mode overlay every drawn frame.
class OverlayDrawer : public Component {
public:
    OverlayDrawer();
    ~OverlayDrawer() override;
    /// Called while the overlay frame is open; use the Overlay functions here.
    virtual void OnGUI() = 0;
    static const std::vector<OverlayDrawer*>& All();
private:
    std::size_t instanceSlot = 0;  ///< Index in the list of every live one.
};

/// The immediate-mode overlay: windows with labels, draggable. Rectangles are screen pixels.
/// Call only from OnGUI.
namespace Overlay {
struct LabelStyle {
    Color textColor = Color::White();
    TextAnchor alignment = TextAnchor::MiddleCenter;
};
/// Colour that tints the following windows and labels (like a global GUI colour).
void SetColor(Color color);
/// A window at `rect` whose content is drawn by `content(id)`; returns the window's rectangle
/// after this frame's drag, to be passed back next frame so it stays where it was dropped.
Rect Window(int id, Rect rect, const std::function<void(int)>& content, const std::string& title);
/// A label filling `rect` (window-relative pixels) with text in a style.
void Label(Rect rect, const std::string& text, const LabelStyle& style);
/// Makes the whole current window draggable.
void DragWindow();
/// Runs every drawer's OnGUI inside an overlay frame and draws it; called by the backend.
void Render(Graphics& graphics);
/// Releases the overlay's renderer resources; call before the renderer is destroyed.
void Shutdown();
}  // namespace Overlay
