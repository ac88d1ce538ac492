#pragma once
#include <vector>

#include "platform/core/Component.h"

class SpriteRenderer;

/// Plays a one-shot burst when its object is made: the glow grows and fades, the pieces fly out
/// from the centre, spinning and fading. Its object is destroyed by the pool that made it.
class BurstEffect : public Component {
public:
    /// The glow (a child object).
    SpriteRenderer* glow = nullptr;
    /// The pieces that fly out (child objects).
    std::vector<SpriteRenderer*> pieces;
    /// Scale of the glow at the start and at the end.
    float glowFrom = 0.4f, glowTo = 1.2f;
    /// Seconds the glow takes to grow and fade.
    float glowSeconds = 0.45f;
    /// Distance the pieces fly, world units (each one a little more or less at random).
    float reach = 0.8f;
    /// Seconds the pieces fly.
    float pieceSeconds = 0.55f;

    void Awake() override;
};
