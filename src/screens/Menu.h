#pragma once
#include "screens/ModeScreen.h"

/// The mode menu: animates its title, mascot and buttons in, takes one mode choice once the
/// last button has landed, then animates everything out and fades into the play scene. Until
/// the tutorial has been finished once only the classic 8 × 8 button shows.
class Menu : public ModeScreen {
public:
    /// Music, entry animation, no banner advertisement, 60 frames per second.
    void Start() override;
    /// The entry animation; the screen accepts a choice when the settings button has landed.
    void EffectIn();
    /// The exit animation, then the fade into the play scene.
    void EffectOut() override;

    /// Whether the three other mode buttons show: the tutorial has been finished once.
    static bool AllModes();
    /// Anchored position of the classic 8 × 8 button with all modes showing, and alone.
    static constexpr float Y_88_ALL = 518.8f, Y_88_ALONE = 350;
    /// Seconds from the start of EffectOut to the black fade.
    static constexpr float FADE_DELAY = 1.4f;
};
