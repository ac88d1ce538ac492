#pragma once
#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

class GameObject;
class Image;

/// The tip pop-up that explains the special item of the timed or the bomb mode the first time
/// that mode is played. One per play scene.
class TipController : public Component {
public:
    /// The panel.
    GameObject* frame = nullptr;
    /// The item's picture and the picture of the explanation.
    Image* icon = nullptr;
    Image* txt = nullptr;
    /// Pictures of the bomb and the timed modes.
    SpritePtr bombIcon, timeIcon, bombTxt, timeTxt;
    /// The tip of the running play scene.
    static TipController* instance;
    /// Full-screen shade behind the panel; it keeps touches off the board while the tip shows.
    Image* blackImage = nullptr;

    void Awake() override;
    void Start() override;
    ~TipController() override;

    /// Opens the tip (and records, stored at once, that the mode's tip has been seen) or closes
    /// it. Over a timed game the clock stops while it is open.
    void SetActive(bool isActive);
    /// Whether the mode being played still owes its player the tip.
    static bool IsDue();
    /// The panel is showing.
    bool IsOpen() const;
};
