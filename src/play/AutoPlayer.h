#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class Block;

/// The built-in player: takes the first waiting piece that fits and its best anchor cell —
/// placements that clear lines first, then ones that keep the board compact — and drags it there
/// through the real touch path, frame by frame. At the end of a game it meets the screens as a
/// player would, pressing their buttons: it takes the revive and watches the video to the end,
/// closes advertisements, the mode tip and the best-score screen, and replays. Keeps one summary per game.
/// Survives scene changes.
class AutoPlayer : public Component {
public:
    /// One finished (or running) game.
    struct Game {
        int mode = 0;
        int placements = 0;
        int lines = 0;
        int score = 0;
        std::string end = "quit";  ///< nomove, time, bomb or quit
        int revives = 0;           ///< Revive videos watched to the end.
    };

    void Awake() override;
    void Update() override;
    /// Every game so far, the running one last (its end is "quit").
    std::vector<Game> Summary() const;
    /// "game mode=M placements=P lines=L score=S end=E revives=R"
    static std::string Line(const Game& g);

    /// Seconds a drag takes from pick-up to release.
    static constexpr float DRAG_SECONDS = 0.25f;
    /// Seconds a pressed piece may take to lift before the player tries again.
    static constexpr float LIFT_TIMEOUT = 0.5f;
    /// Seconds the player looks at a screen before pressing its button.
    static constexpr float READ_SECONDS = 1.0f;
    /// Seconds after which a press that changed nothing is made again.
    static constexpr float RETRY_SECONDS = 3.0f;

private:
    enum class Phase { Idle, Lifting, Dragging, Releasing, Settling };
    /// What is on top of the game, for the player's eyes.
    enum class View { Board, Interstitial, Video, Offer, HighScore, GameOver, Waiting, Tip };
    View See() const;
    /// Presses the named button through the pointer; false when it is not on screen.
    bool Press(const std::string& name);
    /// Deals with the screen on top; false when the board is free to play.
    bool MeetScreens(float dt);
    struct Move {
        Ref<Block> block;
        int i = 0, j = 0, lines = 0;
        bool found = false;
    };
    Move Choose() const;
    Vec2 Screen(Vec3 world) const;
    void FinishGame(const std::string& end);
    /// How the game ended, by the end banner the player saw: nomove, time or bomb.
    static std::string EndSeen();

    Phase phase = Phase::Idle;
    Move move;
    Vec3 from, to;        ///< Finger path, world units.
    float clock = 0;      ///< Seconds in the current phase.
    std::vector<Game> games;
    Game current;
    bool gameRunning = false;
    View view = View::Board;
    float viewClock = 0;  ///< Seconds the current view has been on top.
    bool pressed = false; ///< The current view's button has been pressed.
    float pressedAt = 0;  ///< viewClock at the last press.
    int nudges = 0;       ///< Small moves made before the release to settle the aim.
};
