#pragma once
#include "screens/ModeScreen.h"

/// The start scene: reads the settings, starts the music and opens a classic 10 × 10 game about
/// 0.4 s after launch, with the tutorial treated as done for this run.
class LoadingMyScene : public ModeScreen {
public:
    void Start() override;
    /// Loads the play scene on the next frame.
    void EffectOut() override;
};
