#include "play/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "board/Block.h"
#include "board/Cell.h"
#include "board/Cells.h"
#include "board/Data.h"
#include "ads/AdNetController.h"
#include "platform/ads/AdScreen.h"
#include "platform/core/GameObject.h"
#include "platform/core/StateDump.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Locate.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "play/Manager.h"
#include "platform/render/Renderer.h"
#include "presentation/MyResources.h"
#include "screens/GameOver.h"
#include "screens/HighScore.h"
#include "screens/SaveMe.h"
#include "screens/TipController.h"

namespace {
/// What clearing a line through a bomb is worth to the player, against 1000 for a line.
constexpr int DEFUSE_VALUE = 300;

/// Seconds the player looks at the board before each move. Against the clock it plays at a
/// human pace, so that its timed games can end by time as well as by the board.
float ThinkSeconds() { return Data::idTypeGame == 9 ? 1.2f : 0.1f; }

/// The board after a hypothetical placement: occupancy, then lines cleared and the free-cell
/// perimeter (a smaller perimeter means a more compact, more open board).
struct Outcome {
    int lines = 0;
    int perimeter = 0;
    int defused = 0;  ///< Bombs on the cleared lines.
};

Outcome Evaluate(const Block& b, int ai, int aj) {
    const int n = Data::MATRIX_N;
    std::vector<char> full(static_cast<size_t>(n * n), 0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) full[static_cast<size_t>(i * n + j)] = Cells::instance->IsActiveCell(i, j);
    for (const BPoint& p : b.GetMatrixWorld(ai, aj)) full[static_cast<size_t>(p.x * n + p.y)] = 1;
    std::vector<char> rowFull(static_cast<size_t>(n), 1), colFull(static_cast<size_t>(n), 1);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (!full[static_cast<size_t>(i * n + j)]) rowFull[static_cast<size_t>(i)] = colFull[static_cast<size_t>(j)] = 0;
    Outcome o;
    for (int k = 0; k < n; ++k) o.lines += rowFull[static_cast<size_t>(k)] + colFull[static_cast<size_t>(k)];
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (rowFull[static_cast<size_t>(i)] || colFull[static_cast<size_t>(j)]) {
                full[static_cast<size_t>(i * n + j)] = 0;
                if (const Cell* cell = Cells::instance->GetCell(i, j); cell && cell->IsBomb()) ++o.defused;
            }
    auto occupied = [&](int i, int j) { return i < 0 || j < 0 || i >= n || j >= n || full[static_cast<size_t>(i * n + j)]; };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (!full[static_cast<size_t>(i * n + j)])
                o.perimeter += occupied(i - 1, j) + occupied(i + 1, j) + occupied(i, j - 1) + occupied(i, j + 1);
    return o;
}
}  // namespace

void AutoPlayer::Awake() {
    SceneManager::DontDestroyOnLoad(&gameObject());
    Ref<AutoPlayer> self(this);
    StateDump::Register("autoplay", [self] {
        if (!self) return nlohmann::ordered_json(nullptr);
        static const char* const PHASES[] = {"idle", "lifting", "dragging", "releasing", "settling"};
        static const char* const VIEWS[] = {"board", "interstitial", "video", "offer", "highScore", "gameOver", "waiting", "tip"};
        const AutoPlayer& a = *self;
        return nlohmann::ordered_json{{"phase", PHASES[static_cast<int>(a.phase)]},
                                      {"view", VIEWS[static_cast<int>(a.view)]},
                                      {"clock", a.clock},
                                      {"target", {a.move.i, a.move.j}},
                                      {"games", a.games.size()}};
    });
}

std::string AutoPlayer::Line(const Game& g) {
    return "game mode=" + std::to_string(g.mode) + " placements=" + std::to_string(g.placements) +
           " lines=" + std::to_string(g.lines) + " score=" + std::to_string(g.score) + " end=" + g.end +
           " revives=" + std::to_string(g.revives);
}

std::vector<AutoPlayer::Game> AutoPlayer::Summary() const {
    std::vector<Game> out = games;
    if (gameRunning) {
        Game g = current;
        if (Manager::instance) g.score = Manager::instance->score;
        out.push_back(g);
    }
    return out;
}

void AutoPlayer::FinishGame(const std::string& end) {
    current.end = end;
    if (Manager::instance) current.score = Manager::instance->score;
    games.push_back(current);
    gameRunning = false;
}

Vec2 AutoPlayer::Screen(Vec3 world) const {
    const Camera* cam = Camera::main();
    return cam ? cam->WorldToScreenPoint(world) : Vec2{};
}

AutoPlayer::Move AutoPlayer::Choose() const {
    Move best;
    int bestValue = 0;
    const int n = Data::MATRIX_N;
    for (const auto& ref : Manager::instance->blocks) {
        Block* b = ref.Get();
        if (!b || b->gameObject().isDestroying() || !b->isVisible) continue;
        // A piece still sliding into its slot would move away from the finger.
        const float slot = Data::POS_BLOCK_BOT[static_cast<size_t>(std::clamp(b->idPosInBot, 0, 2))];
        if (std::abs(b->transform().position().x - slot) > 0.01f) continue;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                if (!b->CheckAbilitiInMatrixBlock(i, j)) continue;
                const Outcome o = Evaluate(*b, i, j);
                const int value = o.lines * 1000 + o.defused * DEFUSE_VALUE - o.perimeter;
                if (!best.found || value > bestValue) {
                    best = Move{b, i, j, o.lines, true};
                    bestValue = value;
                }
            }
        // Like a quick human player: the first piece that fits is played, at its best spot.
        if (best.found) break;
    }
    return best;
}

AutoPlayer::View AutoPlayer::See() const {
    if (const AdNetController* ads = AdNetController::instance) {
        if (ads->rewardBasedVideo && ads->rewardBasedVideo->Screen()) return View::Video;
        if (ads->interstitialAdNet && ads->interstitialAdNet->Screen()) return View::Interstitial;
    }
    if (Data::idPopup == 10 && HighScore::instance && HighScore::instance->IsOpen()) return View::HighScore;
    if (Data::idPopup == 7 && SaveMe::instance && SaveMe::instance->IsOpen()) return View::Offer;
    if (Data::idPopup == 2 && GameOver::instance && GameOver::instance->IsOpen()) return View::GameOver;
    if (Data::idPopup == 11 && TipController::instance && TipController::instance->IsOpen()) return View::Tip;
    if (Data::isGameOver || Data::isPauseGame) return View::Waiting;
    return View::Board;
}

bool AutoPlayer::Press(const std::string& name) {
    GameObject* o = Locate::Object(name);
    Vec2 at;
    if (!o || !o->activeInHierarchy() || !Locate::ScreenPoint(*o, at)) return false;
    Input::FeedPointerDown(at);
    Input::FeedPointerUp(at);
    return true;
}

std::string AutoPlayer::EndSeen() {
    // The banner the game ended under still holds its picture after it has popped away.
    const Manager* m = Manager::instance;
    const MyResources* res = MyResources::instance;
    if (!m || !m->spriteEnd || !res) return "nomove";
    const auto& ends = res->endsName;
    if (ends.size() > 1 && m->spriteEnd->sprite == ends[1]) return "time";
    if (ends.size() > 2 && m->spriteEnd->sprite == ends[2]) return "bomb";
    return "nomove";
}

bool AutoPlayer::MeetScreens(float dt) {
    const View now = See();
    if (now != view) {
        view = now;
        viewClock = 0;
        pressed = false;
    }
    viewClock += dt;
    if (view == View::Board) return false;
    if (view == View::GameOver && gameRunning) FinishGame(EndSeen());
    // A press the screen did not take (it was still popping in) is tried again.
    if (pressed && viewClock - pressedAt > RETRY_SECONDS) pressed = false;
    if (pressed || viewClock < READ_SECONDS) return true;
    pressedAt = viewClock;
    switch (view) {
        case View::Interstitial:
            pressed = Press("AdClose");
            break;
        case View::Video: {
            // Watched to the end: the countdown has run out.
            const AdScreen* video = AdNetController::instance->rewardBasedVideo->Screen();
            if (video->SecondsLeft() <= 0 && Press("AdClose")) {
                pressed = true;
                ++current.revives;
            }
            break;
        }
        case View::Offer:
            pressed = Press("SaveMeOK");
            break;
        case View::HighScore:
            // After the count and the Share button's growth.
            if (viewClock >= HighScore::GROW_SECONDS + HighScore::COUNT_SECONDS + 1.5f) pressed = Press("HighScoreClose");
            break;
        case View::GameOver:
            if (viewClock >= GameOver::COUNT_SECONDS + 1.0f) pressed = Press("GameOverReplay");
            break;
        case View::Tip:
            pressed = Press("TipClose");
            break;
        default:
            break;
    }
    return true;
}

void AutoPlayer::Update() {
    Manager* m = Manager::instance;
    if (!m || !Cells::instance) return;
    const float dt = Time::unscaledDeltaTime();
    if (!gameRunning && !Data::isGameOver && !Data::isPauseGame && See() == View::Board) {
        current = Game{};
        current.mode = Data::idTypeGame;
        gameRunning = true;
        phase = Phase::Idle;
    }
    if (phase == Phase::Idle && MeetScreens(dt)) return;
    clock += dt;
    switch (phase) {
        case Phase::Idle: {
            if (clock < ThinkSeconds()) return;
            move = Choose();
            Block* b = move.block.Get();
            if (!move.found || !b) return;
            from = b->transform().position();
            Input::FeedPointerDown(Screen(from));
            phase = Phase::Lifting;
            clock = 0;
            return;
        }
        case Phase::Lifting: {
            Block* b = move.block.Get();
            if (!b) {
                phase = Phase::Idle;
                return;
            }
            if (!b->isEffectMove) {
                // The press missed the piece: lift the finger and choose again.
                if (clock > LIFT_TIMEOUT) {
                    Input::FeedPointerUp(Screen(from));
                    phase = Phase::Idle;
                    clock = 0;
                }
                return;
            }
            // Where the finger must be for the anchor square to sit on the target cell.
            const float s = b->transform().localScale.x;
            const Vec3 anchor = b->trans.empty() ? Vec3{} : b->trans[0]->localPosition;
            const Vec3 cell = Data::MatrixToPos(move.i, move.j);
            to = {cell.x - anchor.x * s, cell.y - anchor.y * s - Block::PICK_OFFSET, 0};
            from = b->transform().position() - Vec3{0, Block::PICK_OFFSET, 0};
            phase = Phase::Dragging;
            clock = 0;
            return;
        }
        case Phase::Dragging: {
            const float t = std::min(1.0f, clock / DRAG_SECONDS);
            const float e = t * t * (3 - 2 * t);
            Input::FeedPointerMove(Screen(Mathf::Lerp(from, to, e)));
            // The finger lifts on the next frame, so the piece has followed it to the target
            // however long the last frame took.
            if (t >= 1) phase = Phase::Releasing;
            return;
        }
        case Phase::Releasing: {
            // A finger that moves less than a pixel a frame is not seen to move, so a short drag
            // may leave the piece aiming at its last seen cell: nudge it until it aims at the
            // target, a few frames at most.
            Block* b = move.block.Get();
            const bool aimed = b && b->bPointFirst.x == move.i && b->bPointFirst.y == move.j;
            if (b && !aimed && nudges < 4) {
                const Vec2 at = Screen(to);
                Input::FeedPointerMove(nudges % 2 == 0 ? Vec2{at.x, at.y - 4} : at);
                ++nudges;
                return;
            }
            nudges = 0;
            Input::FeedPointerUp(Screen(to));
            ++current.placements;
            current.lines += move.lines;
            phase = Phase::Settling;
            clock = 0;
            return;
        }
        case Phase::Settling:
            if (clock >= 0.15f) {
                phase = Phase::Idle;
                clock = 0;
            }
            return;
    }
}
