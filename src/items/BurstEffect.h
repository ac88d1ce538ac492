#pragma once
#include "platform/core/Slab.h"
#include "platform/render/Renderer.h"

/// A one-shot burst that draws and moves its own parts from the moment its object is made: the
/// glow (the first part) swells and fades, the pieces (next) fly out from the centre, spinning,
/// shrinking and fading, and a spark (last, when it has a sprite) shrinks and fades. One object
/// without children, and no tween per property: a clock that starts with the tween engine's next
/// step (a zero-length delayed call) and runs on scaled time, so every part moves exactly as a
/// tween made at the same moment would. Its object is destroyed by the pool that made it.
class BurstEffect : public SpritePartsRenderer {
public:
    SpritePtr glowSprite, pieceSprite;
    SpritePtr sparkSprite;  ///< None: no spark.
    /// Number of pieces that fly out.
    int pieceCount = 7;
    /// Scale of the glow at the start and at the end.
    float glowFrom = 0.4f, glowTo = 1.2f;
    /// Seconds the glow takes to grow and fade.
    float glowSeconds = 0.45f;
    /// Distance the pieces fly, world units (each one a little more or less at random).
    float reach = 0.8f;
    /// Seconds the pieces fly.
    float pieceSeconds = 0.55f;
    /// Scale of the spark at the start and at the end, and seconds it takes.
    float sparkFrom = 1.6f, sparkTo = 0.2f, sparkSeconds = 0.3f;

    /// Lays out the parts and draws each piece's flight at random.
    void Awake() override;
    void Update() override;

    /// Every part has reached its end.
    bool Finished() const { return finished; }

private:
    /// Where a piece flies (its depth stays) and how far it turns.
    struct Flight {
        Vec2 from, to;
        float turnFrom, turnTo;
    };
    SlabVector<Flight> flights;
    double elapsed = 0;
    double endSeconds = 0;  ///< Seconds at which every part has reached its end.
    bool running = false;
    bool finished = false;

    /// Starts the clock: the first step of the tween engine after the object was made.
    void Begin();
    /// Places every part as it stands `elapsed` seconds in.
    void Pose();
};
