// The play controller's tutorial: the four guided levels, the guide hand and the level writer.
#include <array>
#include <optional>
#include <string>

#include "board/Block.h"
#include "board/Cell.h"
#include "board/Cells.h"
#include "board/Data.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/StateDump.h"
#include "platform/input/Input.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/io/TextAssets.h"
#include "platform/time/Ease.h"
#include "platform/time/Shortcuts.h"
#include "platform/time/TweenEngine.h"
#include "play/GameData.h"
#include "play/Manager.h"

namespace {

/// The hand's start (under the middle tray slot) and target point per step. A finger that
/// follows the hand to its target lifts the middle slot's piece 2.6 units above it, which puts
/// the piece's anchor square on the step's prescribed cell.
constexpr std::array<Manager::HandPath, 4> HAND_PATHS = {{
    {{0, -4.49f, -3.3f}, {0, 0.61f, -3.3f}},
    {{0, -4.58f, -3.0f}, {0.38f, 0.18f, -3.0f}},
    {{0, -4.44f, -3.0f}, {0, 0.18f, -3.0f}},
    {{0, -4.44f, -3.0f}, {0, 0.18f, -3.0f}},
}};

std::string LevelPath(int step) { return "Help/help_start_" + std::to_string(step); }

nlohmann::ordered_json Vec3Json(Vec3 v) { return nlohmann::ordered_json::array({v.x, v.y, v.z}); }

}  // namespace

Manager::HandPath Manager::GuidHandPath(int step) {
    return HAND_PATHS[static_cast<size_t>(step >= 0 && step <= 3 ? step : 3)];
}

void Manager::ReadFile() {
    const std::string path = LevelPath(Data::countHelp);
    std::optional<GameData> level;
    if (const std::optional<std::string> text = TextAssets::Load(path))
        level = SavedGame::Read(*text, Data::MATRIX_N, objectPrefabs.size());
    if (!level) {
        // A broken install must not trap the player in a tutorial without pieces: this run
        // plays a normal game, and the stored progress stays as it was.
        Log::Error("Tutorial level " + path + " is missing or unreadable; the tutorial ends for this run");
        Data::countHelp = 4;
        SetGuilHand(false);
        if (LiveBlocks().empty()) SpawBlock(3);
        CheckAbilitiContinue();
        return;
    }
    if (level->score > 0) SetScore(level->score);
    for (const CellData& c : level->cells) {
        if (!Cells::instance) break;
        Cells::instance->SetActiveCell(true, c.idSprite, c.status, c.i, c.j);
        // Bombs in the bomb mode and rockets in every mode; time bonuses are not made here.
        if (c.status == Cell::BOMB && Data::idTypeGame == 11) Cells::instance->CreateBomb(c.i, c.j, c.count);
        if (c.status == Cell::ROCKET) Cells::instance->CreateRocket(c.i, c.j);
    }
    for (const BlockData& b : level->blocks)
        if (Block* block = CreateBlock(b.id, b.idPosInBot, b.idTypeJewel)) blocks.emplace_back(block);
    CheckAbilitiContinue();
}

void Manager::SetGuilHand(bool is_active) {
    if (mySequence) {
        mySequence->Kill();
        mySequence.reset();
    }
    if (!guid_hand) return;
    if (!is_active || Data::countHelp > 3) {
        guid_hand->gameObject.SetActive(false);
        return;
    }
    const HandPath path = GuidHandPath(Data::countHelp);
    Transform& hand = *guid_hand;
    hand.SetPosition(path.start);
    // Each showing grows from the scene's scale, even when the last one was stopped mid-press.
    hand.localScale = handInitialScale;
    mySequence = TweenEngine::NewSequence();
    mySequence->Append(DOScale(hand, 1.0f, 0.3f)->SetDelay(0.2f)->SetEase(Ease::Linear));
    mySequence->Append(DOMove(hand, path.target, 1.0f)->SetDelay(0.3f)->SetEase(Ease::Linear));
    mySequence->Append(DOScale(hand, 1.2f, 0.3f)->SetDelay(0.5f)->SetEase(Ease::Linear));
    mySequence->Append(DOMove(hand, path.target, 0.7f)->SetEase(Ease::Linear));
    mySequence->SetEase(Ease::Linear)->SetLoops(-1, LoopType::Restart)->SetTarget(&hand.gameObject);
    hand.gameObject.SetActive(true);
}

void Manager::SaveFile(const std::string& name) {
    const std::string path = Paths::PersistentDataPath() + "/" + name + ".json";
    if (Files::WriteAtomic(path, SavedGame::Write(Snapshot())))
        Log::Info("Tutorial level written to " + path);
    else
        Log::Error("Writing the tutorial level " + path + " failed");
}

void Manager::RegisterTutorialDump() {
    StateDump::Register("tutorial", [] {
        nlohmann::ordered_json hand = nullptr;
        if (const Manager* m = instance; m && m->guid_hand)
            hand = {{"visible", m->guid_hand->gameObject.activeInHierarchy()},
                    {"position", Vec3Json(m->guid_hand->position())},
                    {"scale", m->guid_hand->localScale.x}};
        nlohmann::ordered_json cell = nullptr;
        if (const auto anchor = Block::PrescribedAnchor(Data::countHelp))
            cell = nlohmann::ordered_json::array({anchor->x, anchor->y});
        return nlohmann::ordered_json{{"countHelp", Data::countHelp}, {"hand", hand}, {"prescribedCell", cell}};
    });
}
