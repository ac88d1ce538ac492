/*
 * Runs one play scene: it loads or deals a game, feeds touches to the waiting pieces, refills the
 * tray, decides when no move is left, and leads through the revive offer or the end sequence to
 * the next game. Control moves mostly through delayed calls and tween callbacks, which hold a weak
 * reference to the manager and test it before use. The static flags in Data (pause, game over,
 * effect, open popup, tutorial step) are shared with the screens and decide whether input, saving
 * and checks may happen. Scores live in memory and reach the store only at fixed points, so the
 * order of storing, deleting and re-reading matters.
 */
#include "play/Manager.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "ads/AdNetController.h"
#include "audio/SoundManager.h"
#include "board/Block.h"
#include "board/Cell.h"
#include "board/Cells.h"
#include "board/Data.h"
#include "items/Bomb.h"
#include "items/PoolAddTime.h"
#include "items/PoolCrack.h"
#include "items/PoolsBlockEnd.h"
#include "items/PoolsCellShadown.h"
#include "items/PoolsBomb.h"
#include "items/PoolsRocket.h"
#include "items/Rocket.h"
#include "items/TimeAdd.h"
#include "items/TimeCount.h"
#include "platform/core/Application.h"
#include "platform/core/Haptics.h"
#include "platform/input/Input.h"
#include "platform/input/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "play/GameData.h"
#include "presentation/MyResources.h"
#include "presentation/Pop.h"
#include "screens/GameOver.h"
#include "screens/GamePlayUI.h"
#include "screens/HighScore.h"
#include "screens/PopupKeys.h"
#include "screens/SaveMe.h"
#include "screens/Setting.h"
#include "screens/TipController.h"
#include "store/PlayerPrefs.h"
#include "platform/core/Random.h"
#include "platform/anim/SkeletonGraphic.h"
#include "platform/core/GameObject.h"
#include "platform/core/StateDump.h"
#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Time.h"
#include "platform/render/Canvas.h"
#include "platform/render/RenderTweens.h"
#include "platform/render/UI.h"
#include "platform/time/Shortcuts.h"
#include "platform/time/TweenEngine.h"

Manager* Manager::instance = nullptr;

namespace {
// Passes a missing decoration through as null, so each caller needs only one test.
RectTransform* RectOf(SkeletonGraphic* g) { return g ? g->gameObject().GetComponent<RectTransform>() : nullptr; }
}  // namespace

namespace {
nlohmann::ordered_json BlockJson(const Block& b) {
    nlohmann::ordered_json squares = nlohmann::ordered_json::array(), matrix = nlohmann::ordered_json::array();
    for (const Transform* t : b.trans) squares.push_back({t->localPosition.x, t->localPosition.y});
    for (const BPoint& p : b.matrixLocal) matrix.push_back({p.x, p.y});
    const Vec3 pos = b.transform().position();
    return {{"id", b.id},           {"idPosInBot", b.idPosInBot}, {"idSprite", b.idSprite},
            {"isVisible", b.isVisible}, {"position", {pos.x, pos.y, pos.z}}, {"scale", b.transform().localScale.x},
            {"squares", squares},   {"matrixLocal", matrix}};
}

/// The play state for scripts and tests.
void RegisterDump() {
    StateDump::Register("mode", [] { return nlohmann::ordered_json(Data::idTypeGame); });
    StateDump::Register("score", [] { return nlohmann::ordered_json(Manager::instance ? Manager::instance->score : 0); });
    StateDump::Register("bestScore",
                        [] { return nlohmann::ordered_json(Manager::instance ? Manager::instance->bestScore : 0); });
    StateDump::Register("data", [] {
        return nlohmann::ordered_json{{"isPauseGame", Data::isPauseGame}, {"isGameOver", Data::isGameOver},
                                      {"isPlayEffect", Data::isPlayEffect}, {"idPopup", Data::idPopup},
                                      {"countHelp", Data::countHelp},   {"isHaveRocketFly", Data::isHaveRocketFly}};
    });
    StateDump::Register("isSaveMe", [] { return nlohmann::ordered_json(Manager::instance && Manager::instance->isSaveMe); });
    StateDump::Register("isHighScore",
                        [] { return nlohmann::ordered_json(Manager::instance && Manager::instance->isHighScore); });
    StateDump::Register("savedGame", [] {
        // The form without a default: reading must not add the key.
        const std::string text = Utilities::PlayerPrefs::GetString(Data::KEY_GAME_DATA).value_or("");
        if (text.empty()) return nlohmann::ordered_json(nullptr);
        std::optional<Json::Value> parsed = Json::Parse(text);
        return parsed ? std::move(*parsed) : nlohmann::ordered_json(nullptr);
    });
    StateDump::Register("blocks", [] {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        // References whose piece is gone are skipped, so the list can be shorter than the tray
        // list itself.
        if (Manager::instance)
            for (const auto& ref : Manager::instance->blocks)
                if (const Block* b = ref.Get()) out.push_back(BlockJson(*b));
        return out;
    });
    StateDump::Register("unique", [] {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        if (Cells::instance)
            for (const auto& marker : Cells::instance->listUnique)
                if (GameObject* m = marker.Get()) {
                    // Only the markers' positions are kept, so each one is converted back from
                    // world space to a board cell.
                    const BPoint p = Data::PosToMatrix(m->transform.position());
                    out.push_back({p.x, p.y});
                }
        return out;
    });
}
}  // namespace

void Manager::Awake() {
    // A manager that fails to claim the single instance stops here, before it changes the frame
    // rate or registers any dump.
    if (!ClaimSingleInstance(instance, this)) return;
    Time::SetTargetFrameRate(60);
    RegisterDump();
    RegisterItemsDump();
    RegisterTutorialDump();
}

Manager::~Manager() { ReleaseSingleInstance(instance, this); }

void Manager::Start() {
    // Decorations slide in from the edges after 0.1 s.
    RectTransform* top = RectOf(mSkeletonGraphicTop);
    RectTransform* bottom = RectOf(mSkeletonGraphicBot);
    RectTransform* bottom2 = RectOf(mSkeletonGraphicBot2);
    if (bottom) initTopPos = bottom->anchoredPosition;
    if (top) {
        top->gameObject().SetActive(true);
        top->anchoredPosition = {initTopPos.x, 0};
        DOAnchorPos(top, {0, -160}, 0.3f)->SetDelay(0.1f);
    }
    if (bottom) {
        bottom->anchoredPosition = {0, -208.5f};
        DOAnchorPos(bottom, {0, 0}, 0.3f)->SetDelay(0.1f);
    }
    if (bottom2) {
        bottom2->anchoredPosition = {0, DECO_BOT2_Y - 154.3f};
        DOAnchorPos(bottom2, {0, DECO_BOT2_Y}, 0.3f)->SetDelay(0.1f);
    }
    if (Data::idTypeGame == 11 && boomLayer) boomLayer->SetActive(true);
    if (guid_hand) handInitialScale = guid_hand->localScale;
    blocks.clear();
    score = 0;
    isSaveMe = false;
    isHighScore = false;
    // The ad controller is optional; without it the game runs with no banner and no video
    // callbacks, and a stuck game goes straight to its end.
    if (AdNetController* ads = AdNetController::instance) {
        ads->ShowBanner();
        WireRewardedVideo(*ads);
    }
    PlaySkeletonGraphic(true);
    EffectIn();
    Ref<Manager> self(this);
    // Loading waits for a time that depends on the board side. The target set on the call lets
    // TweenEngine::Kill(this) cancel it along with the manager's other delayed calls.
    TweenEngine::DelayedCall(LoadDelay(Data::MATRIX_N), [self] {
        if (self) self->LoadScene();
    })->SetTarget(this);
}

// The callbacks are stored in the ad controller and can be called after this manager is gone, so
// they capture a weak reference and not a plain pointer.
void Manager::WireRewardedVideo(AdNetController& ads) {
    Ref<Manager> self(this);
    ads.onSaveMeEat = [self] {
        if (self) self->SaveMeEat();
    };
    ads.onSaveMeHide = [] {
        if (SaveMe::instance) SaveMe::instance->Hide();
    };
    // Ends the game in the same way as a stuck board with no offer: the "no move" banner first,
    // then the end sequence.
    ads.onGameOver = [self] {
        if (!self) return;
        self->SetTxtEnd(true, true);
        self->GameOverFunction();
    };
}

void Manager::PlaySkeletonGraphic(bool isPlay) {
    for (SkeletonGraphic* g : {mSkeletonGraphicBot, mSkeletonGraphicTop}) {
        if (!g) continue;
        g->freeze = !isPlay;
        // Freezing stops here and leaves the current track alone; only starting sets the looping
        // animation on track 0 again.
        if (!isPlay) continue;
        if (TrackEntry* entry = g->state().SetAnimation(0, "animation", true)) entry->Complete = [](TrackEntry&) {};
    }
}

void Manager::EffectIn() {
    Ref<Manager> self(this);
    // The slide is shared by both branches below: it follows the fade when there is a dark overlay
    // and runs at once when there is none.
    auto slide = [self] {
        if (!self) return;
        SoundManager::PlaySound("Down", 0.7f);
        if (self->board) DOMoveY(*self->board, BOARD_Y, 0.5f)->SetEase(Ease::OutBack);
        if (self->bot) DOMoveY(*self->bot, TRAY_Y, 0.5f)->SetEase(Ease::OutBack);
        if (self->blackOut) self->blackOut->gameObject().SetActive(false);
    };
    if (blackOut) {
        blackOut->gameObject().SetActive(true);
        DOFade(blackOut, 0.0f, 0.5f)->OnComplete(slide);
    } else {
        slide();
    }
}

void Manager::LoadScene() {
    // The flags are cleared before the game is loaded, not after: a loaded game that is stuck
    // has already opened the revive offer or started the end, and clearing them then would
    // reopen input under it.
    Data::isPauseGame = false;
    Data::isPlayEffect = false;
    Data::idPopup = 0;
    // A step counter of 0 to 3 means the tutorial is running; above 3 the player has a real game.
    // The same limit decides what may be saved, dealt and reset throughout this code.
    if (Data::countHelp > 3) {
        LoadGameData();
    } else {
        // The saved game stays untouched. The best is read all the same, so that a game after
        // the tutorial never stores a lower best over one the player already had.
        bestScore = Data::ReadBestScore();
        if (GamePlayUI::instance) GamePlayUI::instance->SetBest(bestScore);
        ReadFile();
        SetGuilHand(true);
    }
    // Saving and storing the best are refused until this is set. If the app goes to the background
    // during the load delay, the board is still empty and a save would replace the stored game
    // with nothing.
    isGameLoaded = true;
    if (TipController::IsDue() && TipController::instance) TipController::instance->SetActive(true);
    // New pieces are created 7 units to the right of their slots, so without this call they would
    // stay there.
    BlocksIn();
}

void Manager::LoadGameData() {
    bestScore = Data::ReadBestScore();
    if (GamePlayUI::instance) GamePlayUI::instance->SetBest(bestScore);
    const std::string text = Utilities::PlayerPrefs::GetString(Data::KEY_GAME_DATA, "");
    std::optional<GameData> data;
    if (!text.empty()) {
        // Passing the template count makes the reader refuse unknown piece ids, so a stored id
        // cannot fail the range test in CreateBlock.
        data = SavedGame::Read(text, Data::MATRIX_N, objectPrefabs.size());
        // The unreadable text stays in the store until the next save replaces it.
        if (!data) Log::Warning("Saved game: starting a new game");
    }
    if (!data) {
        SpawBlock(3);
        StartClock(TimeCount::MAX_SECONDS);
    } else {
        // SetScore adds to the running score, which gives the stored value only because Start has
        // set the score to 0. A stored score above the best also raises the best and marks a new
        // high score.
        if (data->score > 0) SetScore(data->score);
        for (const CellData& c : data->cells) {
            if (!Cells::instance) break;
            Cells::instance->SetActiveCell(true, c.idSprite, c.status, c.i, c.j);
            RestoreItem(c.i, c.j, c.status, c.count, c.addTime);
        }
        // A piece that could not be created is not stored, so the tray list holds no null from
        // here.
        for (const BlockData& b : data->blocks)
            if (Block* block = CreateBlock(b.id, b.idPosInBot, b.idTypeJewel)) blocks.emplace_back(block);
        if (LiveBlocks().empty()) {
            // A tray with nothing to play would end the game at once.
            Log::Warning("Saved game: no piece restored; dealing three new pieces");
            SpawBlock(3);
        }
        if (Data::idTypeGame == 9 && !data->hasTimeLeft) {
            // Games saved before the clock was kept have no seconds at all. A saved 0 is a clock
            // that ran out in its last second: it resumes at 0 and ends at the next tick.
            Log::Warning("Saved game: no seconds for the clock; resuming at 120 s");
            data->countTimeLeft = TimeCount::MAX_SECONDS;
        }
        StartClock(data->countTimeLeft);
        // The bomb step counter is taken over only in mode 11; in the other modes the stored
        // number is ignored.
        if (Data::idTypeGame == 11) countStep = data->countStep;
    }
    // Runs last because it needs the complete board and tray: it colours each piece, marks a
    // single remaining placement, or opens the offer or the end if nothing fits.
    CheckAbilitiContinue();
}

// Collects the board, tray and counters but leaves the clock at 0; SaveGameData fills in the
// seconds afterwards. Only live pieces are taken, so one being destroyed is not stored.
GameData Manager::Snapshot() const {
    GameData data;
    data.score = score;
    data.countStep = countStep;
    data.countTimeLeft = 0;
    if (Cells::instance) data.cells = Cells::instance->GetCellsData();
    for (const Block* b : LiveBlocks()) data.blocks.push_back(b->GetBlockData());
    return data;
}

void Manager::SaveGameData() {
    // A tutorial board is not the player's game: storing it would replace the mode's saved game.
    if (!isGameLoaded || Data::countHelp <= 3) return;
    GameData data = Snapshot();
    // Seconds are kept only in timed mode 9; the other modes store 0.
    data.countTimeLeft = Data::idTypeGame == 9 && TimeCount::instance ? TimeCount::instance->countTimeLeft : 0;
    Utilities::PlayerPrefs::SetString(Data::KEY_GAME_DATA, SavedGame::Write(data));
    Utilities::PlayerPrefs::Flush();
}

void Manager::KeepBest() {
    // A tutorial level's score is the level's, not the player's.
    if (!isGameLoaded || Data::countHelp <= 3 || bestScore <= Data::ReadBestScore()) return;
    Utilities::PlayerPrefs::SetInt(Data::KEY_BEST_SCORE, bestScore);
    Utilities::PlayerPrefs::Flush();
}

void Manager::OnApplicationPause(bool paused) {
    if (paused) {
        KeepBest();
        // The best is kept even after the game is over, but the snapshot is not: the end and the
        // revive offer have deleted it, and saving here would bring the lost game back.
        if (!Data::isGameOver) SaveGameData();
        return;
    }
    // Coming back from a video only clears the video flag. Coming back from anything else allows
    // videos again if they were off.
    if (Data::isViewVideo)
        Data::isViewVideo = false;
    else if (!Data::isAllowShowVideo)
        Data::isAllowShowVideo = true;
}

void Manager::Update() {
    // The keyboard runs before the touch reading, so a new touch first puts back the piece held by
    // keys and then, in the same frame, may pick up a piece itself.
    keyboardPlay.Update(*this);
    if (Input::GetKeyDown(KeyCode::Escape)) BackKey();
    ReadTouch();
    // Developer keys, live only in a development run: the current game as a tutorial level
    // file; the game-over screen as after a new best; the tip pop-up.
    if (Application::DeveloperKeys()) {
        if (Input::GetKeyDown(KeyCode::T)) SaveFile("help_start_3");
        if (Input::GetKeyDown(KeyCode::X) && GameOver::instance) GameOver::instance->SetActive(true, true);
        if (Input::GetKeyDown(KeyCode::P) && TipController::instance) TipController::instance->SetActive(true);
    }
    keyboardPlay.EndFrame(*this);
}

void Manager::BackKey() {
    switch (Data::idPopup) {
        case 1:
            if (Setting::instance) Setting::instance->ResumeButton();
            return;
        case 2:
            if (GameOver::instance) GameOver::instance->ReSetButton();
            return;
        case 7:
            // Back at the revive offer counts as declining it: the offer closes and the game ends
            // with the "no move" banner.
            if (SaveMe::instance) SaveMe::instance->Hide();
            SetTxtEnd(true, true);
            GameOverFunction();
            return;
        case 10:
            if (HighScore::instance) HighScore::instance->SetActive(false, 0);
            return;
        case 11:
            if (TipController::instance) TipController::instance->SetActive(false);
            return;
        case 6:
        // These popup ids swallow the key: nothing closes and the settings do not open.
        case 8:
        case 9:
            return;
        default:
            // 3, 4 and 5 are the leaderboard's; nothing open (0, or an id no screen uses) opens
            // the settings as the header's button does.
            if (!PopupKeys::LeaderBoardBack(Data::idPopup) && GamePlayUI::instance) GamePlayUI::instance->SettingClick();
            return;
    }
}

void Manager::ReadTouch() {
    Vec2 position;
    TouchPhase phase;
    if (Input::touchSupported()) {
        if (Input::touchCount() == 0) {
            // With no finger down the touch flag is cleared, so keyboard play, which waits on this
            // flag, is available again.
            isBlockTouched = false;
            return;
        }
        const Touch t = Input::GetTouch(0);
        position = t.position;
        phase = t.phase;
    } else {
        // The left mouse button stands in for a finger. Movement is measured from where the
        // pointer last counted as moved, so a slow drag (under a pixel a frame) still moves the
        // piece once it has covered a pixel, while sub-pixel jitter is still ignored.
        const Vec2 mouse = Input::mousePosition();
        const Vec2 delta = mouse - Vec2{_lastMousePosition.x, _lastMousePosition.y};
        if (Input::GetMouseButtonDown(0)) {
            phase = TouchPhase::Began;
        } else if (Input::GetMouseButton(0)) {
            // The squared distance is compared with 1, which avoids a root. A shift of (0.6, 0.6)
            // gives 0.72 and counts as still; (1, 1) gives 2 and counts as a move.
            phase = delta.x * delta.x + delta.y * delta.y > 1 ? TouchPhase::Moved : TouchPhase::Stationary;
        } else if (Input::GetMouseButtonUp(0)) {
            phase = TouchPhase::Ended;
        } else {
            return;
        }
        position = mouse;
        // While the pointer counts as still its reference point stays where it was, so small steps
        // add up: two steps of 0.6 to the right give 1.2 and the second one is a move.
        if (phase != TouchPhase::Stationary) _lastMousePosition = {mouse.x, mouse.y, 0};
    }
    if (!cameraMain) return;
    const Vec3 world = cameraMain->ScreenToWorldPoint(position);
    const Vec2 point{world.x, world.y};

    // A press on a screen or dialog (a button over the tray) is the UI's, not the board's.
    if (phase == TouchPhase::Began && !Data::isPauseGame && !UIEvents::PressWasOnUI()) {
        if (BoxCollider2D* hit = Physics2D::OverlapPoint(point, layerMask)) {
            GameObject& o = hit->gameObject();
            if (o.HasTagPart("ButtonSetting")) {
                // During its bounce the button's scale differs from 1, so a second press is
                // ignored until the animation has finished.
                if (o.transform.localScale.y == 1.0f) {
                    SoundManager::PlaySound("btn", 0.6f);
                    DOScale(o.transform, 1.1f, 0.2f)->SetLoops(2, LoopType::Yoyo);
                    if (GamePlayUI::instance) GamePlayUI::instance->SettingClick();
                }
            } else if (Block* block = o.GetComponent<Block>()) {
                // From here until the release the flag marks the pointer as busy, and keyboard
                // play lets go of its piece and ignores keys while it is set.
                isBlockTouched = true;
                blockTouched = block;
                block->Down(point);
            }
        }
    }
    // Everything below concerns a piece already picked up; a finger that began elsewhere ends
    // here.
    if (!isBlockTouched) return;
    if (phase == TouchPhase::Moved)
        if (Block* b = blockTouched.Get()) b->Drag(point);
    if (isBlockTouched && (phase == TouchPhase::Ended || phase == TouchPhase::Canceled)) {
        // A cancelled touch is handled like a normal release, so the piece never stays attached to
        // a finger that is gone.
        if (Block* b = blockTouched.Get()) b->Up();
        blockTouched = nullptr;
        isBlockTouched = false;
    }
}

// Destroyed objects can still be referenced for a while, so pieces marked for destruction are left
// out. The tests for an empty tray rely on this.
std::vector<Block*> Manager::LiveBlocks() const {
    std::vector<Block*> out;
    for (const auto& ref : blocks)
        if (Block* b = ref.Get(); b && !b->gameObject().isDestroying()) out.push_back(b);
    return out;
}

void Manager::SpawBlock(int countMax) {
    for (int s = 0; s < countMax; ++s) {
        // The score widens the choice of shapes: the limit for the random id is 12 at first, 13
        // from SCORE_SHAPE_12 and 14 from SCORE_SHAPE_13. The score at the time of dealing counts,
        // so waiting pieces are not affected.
        const int top = score < SCORE_SHAPE_12 ? 12 : score < SCORE_SHAPE_13 ? 13 : 14;
        const int id = Random::Range(0, top);
        const int jewel = Random::Range(0, 6);
        // Piece number s goes into slot s, so countMax must not exceed 3; CreateBlock refuses
        // higher slots. The caller must still slide the pieces in.
        if (Block* b = CreateBlock(id, s, jewel)) blocks.emplace_back(b);
    }
}

Block* Manager::CreateBlock(int id, int idPosInBot, int idTypeJewel) {
    // The id and slot are used as array indexes below, so both are checked first. A refusal is
    // logged and returns null, which callers must test.
    if (id < 0 || id >= static_cast<int>(objectPrefabs.size()) || idPosInBot < 0 || idPosInBot > 2 || !bot) {
        Log::Error("CreateBlock: no piece template " + std::to_string(id) + " for slot " + std::to_string(idPosInBot));
        return nullptr;
    }
    GameObject* o = Instantiate(objectPrefabs[static_cast<size_t>(id)], &bot->gameObject);
    Block* block = o ? o->GetComponent<Block>() : nullptr;
    if (!block) return nullptr;
    // The piece starts 7 units right of its slot at tray scale, and BlocksIn moves it to the slot
    // itself. The new piece is not added to the tray list here; that is left to the caller.
    block->SetTransform(Data::POS_BLOCK_BOT[static_cast<size_t>(idPosInBot)] + 7, Vec3{Data::SCALE_BOT, Data::SCALE_BOT, Data::SCALE_BOT});
    block->idPosInBot = idPosInBot;
    block->idSprite = idTypeJewel;
    block->id = id;
    block->SetSprites();
    return block;
}

void Manager::BlocksIn() {
    for (Block* b : LiveBlocks()) DOMoveX(b->transform(), Data::POS_BLOCK_BOT[static_cast<size_t>(b->idPosInBot)], 0.5f);
}

// Closes gaps in the tray: pieces in slots 0 and 2 end up in 0 and 1, in list order. The limit of
// 2 keeps the slot number within the three tray positions.
void Manager::BlocksSort() {
    int slot = 0;
    for (Block* b : LiveBlocks()) b->idPosInBot = std::min(slot++, 2);
    BlocksIn();
}

void Manager::RemoveBlock(Block* block) {
    // References that have become empty are swept out as well, so the list does not grow with dead
    // entries.
    std::erase_if(blocks, [block](const Ref<Block>& r) { return r.Get() == block || !r; });
}

void Manager::CheckAndCreateBlocks(Block* block, int countSpaw) {
    // The placed piece has to leave the list first; otherwise the tray would never count as empty
    // after its last piece and no new ones would be dealt.
    RemoveBlock(block);
    // In the tutorial the level is read for the current step instead of dealing random pieces.
    if (Data::countHelp <= 3) {
        ReadFile();
        SetGuilHand(true);
        BlocksIn();
    } else if (LiveBlocks().empty()) {
        SpawBlock(countSpaw);
        BlocksIn();
    }
    // While a rocket is in flight the board can still change, so judging it now could end a game
    // that the rocket is about to open up.
    if (!Data::isHaveRocketFly) CheckAbilitiContinue();
}

void Manager::CheckAbilitiContinue() {
    // A game that is over, or waiting at the revive offer, is not checked again (a rocket
    // landing then would end it a second time).
    if (Data::isGameOver) return;
    // The loop does not stop at the first piece that fits, because CheckAbilitiBlock also colours
    // each piece as playable or not.
    int fits = 0;
    Block* lastFit = nullptr;
    for (Block* b : LiveBlocks())
        if (CheckAbilitiBlock(b)) {
            ++fits;
            lastFit = b;
        }
    if (fits > 0) {
        // When a single piece fits it may have just one legal cell, which SetUnique then looks
        // for. With two or more playable pieces there is always a choice, so nothing is marked.
        if (fits == 1) SetUnique(lastFit);
        return;
    }
    if (score >= 1) {
        const AdNetController* ads = AdNetController::instance;
        // The revive is offered once per game: isSaveMe is set when the offer opens and cleared
        // only for a new game. A second stuck board, or no loaded video, ends the game directly.
        if (isSaveMe || !ads || !ads->isLoadedVideolAdNet) {
            SetTxtEnd(true, true);
            GameOverFunction();
            return;
        }
        // The revive offer. Closing the app now loses the game: the saved game goes and no
        // save happens while the game is over.
        StoreBestAndDropSave();
        // This flag blocks keyboard play, further checks and snapshots while the offer is open.
        Data::isGameOver = true;
        isSaveMe = true;
        if (SaveMe::instance) SaveMe::instance->Show();
        return;
    }
    SpawBlock(3);
    for (Block* b : LiveBlocks()) CheckAbilitiBlock(b);
}

namespace {
/// A legal placement: the anchor cell is empty and the piece fits there. The piece's own test
/// covers the anchor square too, except in the tutorial steps that accept one prescribed cell
/// whatever it holds.
bool IsLegalPlacement(const Block& block, int i, int j) {
    return Cells::instance && !Cells::instance->IsActiveCell(i, j) && block.CheckAbilitiInMatrixBlock(i, j);
}
}  // namespace

// Scans the board row by row and stops at the first legal anchor cell, so it tells whether the
// piece fits but not how often. As a side effect it sets the piece's colour state to the answer.
bool Manager::CheckAbilitiBlock(Block* block) {
    const int n = Data::MATRIX_N;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            if (IsLegalPlacement(*block, i, j)) {
                block->SetColors(true);
                return true;
            }
        block->SetColors(false);
    }
    block->SetColors(false);
    return false;
}

// Counts legal anchor cells but gives up at the second, since only the case of exactly one
// matters.
void Manager::SetUnique(Block* block) {
    const int n = Data::MATRIX_N;
    int count = 0, ui = 0, uj = 0;
    for (int i = 0; i < n && count < 2; ++i)
        for (int j = 0; j < n && count < 2; ++j)
            if (IsLegalPlacement(*block, i, j)) {
                ++count;
                ui = i;
                uj = j;
            }
    // The remembered cell is the only legal one just when the count is 1; at 0 it is still (0, 0)
    // and at 2 it is merely the second one found.
    if (count == 1 && Cells::instance) Cells::instance->SetUnique(block->GetMatrixWorld(ui, uj));
}

// The argument is points to add, not a new total. A rise above the best changes only the value in
// memory; KeepBest or StoreBestAndDropSave writes it to the store.
void Manager::SetScore(int points) {
    score = Data::AddScore(score, points);
    if (GamePlayUI::instance) GamePlayUI::instance->SetScore(score);
    if (score > bestScore) {
        bestScore = score;
        isHighScore = true;
        if (GamePlayUI::instance) GamePlayUI::instance->SetBest(bestScore);
    }
}

// Takes over the given best without comparing it and without storing it.
void Manager::SynchronizedBestScore(int best) {
    bestScore = best;
    if (GamePlayUI::instance) GamePlayUI::instance->SetBest(bestScore);
}

void Manager::ResetBlock() {
    for (const auto& ref : blocks)
        if (Block* b = ref.Get()) Destroy(&b->gameObject());
    // The list is emptied at once, without waiting for the objects to disappear, so new pieces can
    // be dealt right after this call.
    blocks.clear();
}

void Manager::SetTxtEnd(bool isActive, bool isNoMove) {
    if (!spriteEnd) return;
    Transform& banner = spriteEnd->transform();
    if (!isActive) {
        Ref<Manager> self(this);
        // The banner is switched off only in the callback, so it stays active while the animation
        // runs.
        Pop(banner, 2.0f, [self] {
            if (self && self->spriteEnd) self->spriteEnd->gameObject().SetActive(false);
        });
        return;
    }
    spriteEnd->gameObject().SetActive(true);
    // Classic modes always say no move is left; the timed and bomb modes name their own end.
    size_t index = 0;
    // The index picks the banner sprite: 0 for no move, 1 for the timed mode's own end and 2 for
    // the bomb mode's. In mode 9 with isNoMove set it stays 0.
    if (!isNoMove && Data::idTypeGame == 9) index = 1;
    if (!isNoMove && Data::idTypeGame == 11) index = 2;
    // If the sprite list is missing or too short the banner keeps its previous picture.
    if (MyResources::instance && MyResources::instance->endsName.size() > index)
        spriteEnd->sprite = MyResources::instance->endsName[index];
    spriteEnd->color.a = 1;
    Ref<Manager> self(this);
    TweenEngine::DelayedCall(0.5f, [self] {
        if (self && self->spriteEnd) Pop(self->spriteEnd->transform(), 2.0f);
    })->SetTarget(this);
}

// Writes the best without comparing, so bestScore must already hold at least the stored value;
// each start of a game reads it from the store for that reason. One flush covers both the new best
// and the removal of the snapshot.
void Manager::StoreBestAndDropSave() {
    Utilities::PlayerPrefs::SetInt(Data::KEY_BEST_SCORE, bestScore);
    Utilities::PlayerPrefs::DeleteKey(Data::KEY_GAME_DATA);
    Utilities::PlayerPrefs::Flush();
}

// First step of the end sequence: it stops the clock, closes input, stores the result and clears
// the effects. After a delay GameOverFlyAway moves the board and tray out, and GameOverFinish then
// opens the result screen.
void Manager::GameOverFunction() {
    SoundManager::resetSoundErase();
    if (TimeCount::instance) TimeCount::instance->StopTime();
    SoundManager::PlaySound("over", 0.6f);
    SoundManager::Buzz(Haptics::STRONG_MS);
    // Both flags are set at once and not at the end of the sequence, so no piece can be picked up
    // while the board is still in view.
    Data::isPauseGame = true;
    Data::isGameOver = true;
    if (GameOver::instance) GameOver::instance->ResetScore();
    StoreBestAndDropSave();
    if (Cells::instance) Cells::instance->GameOverEffect();
    if (PoolsRocket::instance) PoolsRocket::instance->PoolObject();
    if (PoolCrack::instance) PoolCrack::instance->PoolObject();
    if (PoolsBomb::instance) PoolsBomb::instance->PoolObject();
    if (PoolAddTime::instance) PoolAddTime::instance->PoolObject();
    if (PoolsCellShadown::instance) PoolsCellShadown::instance->PoolObject();
    SoundManager::PlaySound("Up", 0.6f);
    Ref<Manager> self(this);
    TweenEngine::DelayedCall(END_FLY_DELAY, [self] {
        if (self) self->GameOverFlyAway();
    })->SetTarget(this);
}

void Manager::GameOverFlyAway() {
    SetTxtEnd(false, false);
    if (board) DOMoveY(*board, 12, 0.5f)->SetEase(Ease::InBack);
    // The last step hangs on the tray's tween. Without a tray there is no tween to complete, so it
    // is called directly.
    if (!bot) {
        GameOverFinish();
        return;
    }
    Ref<Manager> self(this);
    DOMoveY(*bot, -8, 0.5f)->SetEase(Ease::InBack)->OnComplete([self] {
        if (self) self->GameOverFinish();
    });
}

void Manager::GameOverFinish() {
    // The pieces are destroyed only now, when the tray has finished moving out.
    ResetBlock();
    if (PoolsBlockEnd::instance) PoolsBlockEnd::instance->PoolObject();
    // Popup id 2 makes the Back key act as the result screen's replay button.
    Data::idPopup = 2;
    if (GameOver::instance) GameOver::instance->SetActive(true, isHighScore);
    EffectScore();
}

void Manager::EffectScore() {
    if (!GameOver::instance) return;
    GameOver::instance->SetScore(score);
    GameOver::instance->SetBest(bestScore);
}

void Manager::SaveMeEat() {
    // The random corner leaves room for six rows and columns: on a board of side 8 it runs from 0
    // to 2, and 2 + 6 reaches exactly the edge. The + 1 below is there because the upper limit of
    // Range is exclusive.
    const int top = Data::MATRIX_N - 6;
    const int xRandom = Random::Range(0, top + 1);
    const int yRandom = Random::Range(0, top + 1);
    if (Cells::instance) Cells::instance->EatCellsSaveMe(xRandom, yRandom);
    // The clock stood still through the offer and the video.
    if (TimeCount::instance) TimeCount::instance->PauseTime(false);
}

void Manager::RePlayButton() {
    Data::isPlayEffect = true;
    // Tweens of the finished game are ended before anything is rebuilt, so none of them can move
    // or change objects of the next game.
    TweenEngine::KillAll(true);
    if (Cells::instance) Cells::instance->ResetCells();
    // The end sequence has emptied the tray; the developer key X opens this screen mid-game with
    // it full, and the new deal must not land on top of those pieces.
    ResetBlock();
    Data::isPlayEffect = false;
    Data::isPauseGame = false;
    // Must be cleared before the new deal, since CheckAbilitiContinue returns at once while it is
    // set and the new pieces would not be coloured or checked.
    Data::isGameOver = false;
    Data::idPopup = 0;
    countStep = 0;
    ResetStart();
}

void Manager::ResetStart() {
    score = 0;
    isSaveMe = false;
    isHighScore = false;
    // Read again from the store, which the end sequence has already updated with the last game's
    // best.
    bestScore = Data::ReadBestScore();
    if (GamePlayUI::instance) GamePlayUI::instance->ResetScore();
    EffectIn();
    StartClock(TimeCount::MAX_SECONDS);
    Ref<Manager> self(this);
    // The overlay fades for 0.5 s and the board slides for another 0.5 s, so the new pieces arrive
    // after the board has come to rest.
    TweenEngine::DelayedCall(1.5f, [self] {
        if (!self) return;
        if (Cells::instance) Cells::instance->EffectIn();
        self->SpawBlock(3);
        // The check runs before the pieces slide in, so they already have the right colour when
        // they appear.
        self->CheckAbilitiContinue();
        self->BlocksIn();
    })->SetTarget(this);
}

void Manager::ResetButton() {
    // Has to come first: ResetGame reads the best from the store again, and a best reached in the
    // abandoned game would be lost if it had not been written.
    KeepBest();
    Data::isPlayEffect = true;
    Data::isPauseGame = false;
    Data::isGameOver = false;
    // The tutorial never touches the mode's saved game; a game's Reset throws it away.
    if (Data::countHelp > 3) {
        Utilities::PlayerPrefs::DeleteKey(Data::KEY_GAME_DATA);
        Utilities::PlayerPrefs::Flush();
    }
    // The result tells whether there were cells to clear. If so, ResetGame waits for the clearing
    // to play; on an empty board it restarts at once.
    const bool hadCells = Cells::instance && Cells::instance->EatCells();
    ResetGame(!hadCells);
    if (Cells::instance) Cells::instance->ResetUnique();
}

void Manager::ResumeButton() {
    Data::isPlayEffect = true;
    Data::isPauseGame = false;
    Data::isPlayEffect = false;
    Data::idPopup = 0;
}

void Manager::ResetGame(bool isNow) {
    // Reset in the tutorial starts it over at its first level; a step solved just now must not
    // load its next level on top.
    const bool tutorial = Data::countHelp <= 3;
    if (tutorial) {
        Data::countHelp = 0;
        // Cancels the delayed calls that carry this manager as their target, among them any that
        // would go on with the old tutorial step.
        TweenEngine::Kill(this);
        SetGuilHand(false);
    }
    ResetBlock();
    // The tutorial gets its pieces later from ReadFile, so dealing random ones here would mix them
    // into the level.
    if (!tutorial) SpawBlock(3);
    countStep = 0;
    score = 0;
    isSaveMe = false;
    isHighScore = false;
    bestScore = Data::ReadBestScore();
    if (GamePlayUI::instance) GamePlayUI::instance->ResetScore();
    SoundManager::resetSoundErase();
    Ref<Manager> self(this);
    // The second half of the reset, run at once or after the clearing. The tutorial state is
    // captured by value, so the branch taken matches the one above even if the step counter
    // changes in between.
    auto resume = [self, tutorial] {
        if (!self) return;
        Data::isPlayEffect = false;
        Data::idPopup = 0;
        if (tutorial) {
            self->ReadFile();
            self->SetGuilHand(true);
        } else {
            self->CheckAbilitiContinue();
        }
        if (Cells::instance) Cells::instance->ResetEffect();
        StartClock(TimeCount::MAX_SECONDS);
        // The wait grows with the board by 0.1 s a row: a side of 8 gives 0.7 s before the cells
        // and pieces come in.
        TweenEngine::DelayedCall(static_cast<float>(Data::MATRIX_N - 1) * 0.1f, [self] {
            if (!self) return;
            if (Cells::instance) Cells::instance->EffectIn();
            self->BlocksIn();
        })->SetTarget(self.Get());
    };
    if (isNow) {
        resume();
    } else {
        // The cells are being cleared: a second later the leftovers of the old game stop.
        TweenEngine::DelayedCall(1.0f, [resume] {
            // The order matters: resume starts new tweens and delayed calls, which would be ended
            // as well if the old ones were stopped after it.
            TweenEngine::KillAll(true);
            resume();
        })->SetTarget(this);
    }
}

// Gives the id of the same shape after one turn. Ids 0 to 19 form cycles of four in steps of five,
// such as 0, 5, 10, 15 and back to 0. Ids 20 to 27 form pairs, such as 20 and 24. From 28 on a
// turn changes nothing.
int Manager::GetIDRotate(int id) const {
    if (id <= 14) return id + 5;
    if (id <= 19) return id - 15;
    if (id <= 23) return id + 4;
    if (id <= 27) return id - 4;
    return id;
}

Block* Manager::RotateBlockGhost(Block* block) {
    // A null piece or one that turning does not change comes back as the same pointer, so a caller
    // can tell by comparing whether a new piece was made.
    if (!block || block->id >= 28) return block;
    // The turned piece is a new object in the same slot with the same jewel. The old piece is not
    // destroyed and the new one is not added to the tray list, so both remain for the caller to
    // handle. The result is null if creation fails.
    return CreateBlock(GetIDRotate(block->id), block->idPosInBot, block->idSprite);
}

// Number of different orientations of a shape, equal to the length of its cycle in GetIDRotate:
// four below 20, two from 20 to 27 and one from 28. The two functions must be changed together.
int Manager::GetDeltaId(int id) const {
    if (id < 20) return 4;
    if (id < 28) return 2;
    return 1;
}
