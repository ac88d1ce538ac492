#pragma once
#include "platform/core/Component.h"

class GameObject;
class Image;

/// The revive offer: a shaded dialog that offers to clear part of the board after a rewarded
/// video. One per play scene.
class SaveMe : public Component {
public:
    /// The offer of the running play scene.
    static SaveMe* instance;

    /// Full-screen shade behind the dialog.
    Image* imageShadow = nullptr;
    /// The dialog panel.
    GameObject* Frame = nullptr;

    void Awake() override;
    ~SaveMe() override;

    /// Opens the offer: the revive music plays instead of the background music; pop-up id 7.
    void Show();
    /// Closes the offer: the background music returns; pop-up id 0.
    void Hide();
    /// OK: closes the offer and plays the rewarded video.
    void ButtonOK();
    /// No Thanks: closes the offer and ends the game.
    void ButtonNoThank();

    /// The offer is showing (its panel is active).
    bool IsOpen() const;
};
