#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class Block;

/// The built-in player: takes the first waiting piece that fits and its best anchor cell —
/// placements that clear lines first, then ones that keep the board compact — and drags it there through the real
/// touch path, frame by frame. Keeps one summary per game. Survives scene changes.
class AutoPlayer : public Component {
public:
    /// One finished (or running) game.
    struct Game {
        int mode = 0;
        int placements = 0;
        int lines = 0;
        int score = 0;
        std::string end = "quit";  ///< nomove, time, bomb or quit
    };

    void Awake() override;
    void Update() override;
    /// Every game so far, the running one last (its end is "quit").
    std::vector<Game> Summary() const;
    /// "game mode=M placements=P lines=L score=S end=E"
    static std::string Line(const Game& g);

    /// Seconds a drag takes from pick-up to release.
    static constexpr float DRAG_SECONDS = 0.25f;

private:
    enum class Phase { Idle, Lifting, Dragging, Settling, Ended };
    struct Move {
        Ref<Block> block;
        int i = 0, j = 0, lines = 0;
        bool found = false;
    };
    Move Choose() const;
    Vec2 Screen(Vec3 world) const;
    void FinishGame(const std::string& end);

    Phase phase = Phase::Idle;
    Move move;
    Vec3 from, to;        ///< Finger path, world units.
    float clock = 0;      ///< Seconds in the current phase.
    std::vector<Game> games;
    Game current;
    bool gameRunning = false;
};
