// The play scene: the board frame that slides in, the cell container at the world origin, the
// tray, the decorations, the black cover, and the play controller that runs the intro.
#include <vector>

#include "board/Data.h"
#include "platform/anim/SkeletonGraphic.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/Renderer.h"
#include "platform/render/UI.h"
#include "platform/input/Physics2D.h"
#include "play/Manager.h"
#include "screens/GamePlayUI.h"
#include "scenes/EndScreens.h"
#include "scenes/GuideHand.h"
#include "scenes/LeaderBoardScreen.h"
#include "scenes/Layout.h"
#include "scenes/PieceTemplates.h"
#include "scenes/Popups.h"
#include "scenes/Scenes.h"
#include "scenes/Services.h"

#include "scenes/BoardWorld.h"

namespace {

/// Layer of the settings button for the touch pick (pieces use their own layer).
constexpr int LAYER_BUTTON = 5;

/// World y of the board frame's centre above the `board` object: the frame is centred on the
/// cells (about y 0.79) once the board has slid to y 1.1.
constexpr float FRAME_OFFSET_Y = -0.31f;

void BuildBoard(Manager& manager) {
    // The frame slides down from above the screen to y 1.1.
    GameObject* board = GameObject::Create("board");
    board->transform.localPosition = {0, 12, 1};
    GameObject* frame = GameObject::Create("frame", board);
    frame->transform.localPosition = {0, FRAME_OFFSET_Y, 0};
    auto* sr = frame->AddComponent<SpriteRenderer>();
    sr->sprite = Sprites::Get("board_frame");
    sr->sliced = true;
    const float side = Data::DISTANCE_BLOCK * static_cast<float>(Data::MATRIX_N) + 0.36f;
    sr->size = {side, side};
    manager.board = &board->transform;

    // The tray rises from below to y -4.04; its three slots glow softly.
    GameObject* bot = GameObject::Create("bot");
    bot->transform.localPosition = {0, -12, 0};
    for (size_t s = 0; s < Data::POS_BLOCK_BOT.size(); ++s) {
        GameObject* slot = GameObject::Create("slot" + std::to_string(s), bot);
        slot->transform.localPosition = {Data::POS_BLOCK_BOT[s], 0, 1};
        auto* glow = slot->AddComponent<SpriteRenderer>();
        glow->sprite = Sprites::Get("tray_slot");
        glow->color.a = 0.8f;
    }
    manager.bot = &bot->transform;

    // The bomb mode's layer: a warm glow behind the board.
    GameObject* boom = GameObject::Create("boomLayer");
    boom->transform.localPosition = {0, 0.79f, 2};
    auto* glow = boom->AddComponent<SpriteRenderer>();
    glow->sprite = Sprites::Get("tray_slot");
    glow->color = {1, 0.45f, 0.3f, 0.5f};
    boom->transform.localScale = {5, 5, 1};
    boom->SetActive(false);
    manager.boomLayer = boom;
}

/// The header: the score over the board, the best score with its crown at the top left, and the
/// settings button at the top right (a world object the touch pick finds by its tag).
void BuildHeader() {
    GameObject* header = GameObject::Create("Header");
    auto* ui = header->AddComponent<GamePlayUI>();
    auto text = [header](const std::string& name, Vec3 at, float size, TextAnchor anchor, Color color) {
        GameObject* o = GameObject::Create(name, header);
        o->transform.localPosition = at;
        auto* t = o->AddComponent<TextMesh>();
        t->text = "0";
        t->size = size;
        t->anchor = anchor;
        t->color = color;
        return t;
    };
    ui->txtScore = text("txtScore", {0, 4.78f, -1}, 0.78f, TextAnchor::MiddleCenter, Color::White());
    // Long scores shrink to stay clear of the best score and inside the narrowest screen (the
    // camera always shows 7.2 units across): the best keeps 0.05 from the left edge.
    ui->txtScore->maxWidth = 4.6f;
    ui->txtBest = text("txtBest", {-2.95f, 5.18f, -1}, 0.36f, TextAnchor::MiddleCenter, {1, 0.86f, 0.35f, 1});
    ui->txtBest->maxWidth = 1.2f;
    GameObject* crown = GameObject::Create("crown", header);
    crown->transform.localPosition = {-2.95f, 5.74f, -1};
    crown->transform.localScale = {0.75f, 0.75f, 1};
    crown->AddComponent<SpriteRenderer>()->sprite = Sprites::Get("icon_crown");
    // The button rests at scale 1 (the touch takes it only then, not during its pop); its
    // picture is the part drawn smaller.
    GameObject* settings = GameObject::Create("ButtonSetting", header);
    settings->tag = "ButtonSetting";
    settings->layer = LAYER_BUTTON;
    settings->transform.localPosition = {2.95f, 5.72f, -1};
    settings->AddComponent<BoxCollider2D>()->size = {0.64f, 0.64f};
    GameObject* gear = GameObject::Create("ButtonSettingArt", settings);
    gear->transform.localScale = {0.8f, 0.8f, 1};
    gear->AddComponent<SpriteRenderer>()->sprite = Sprites::Get("icon_settings");
}

void BuildGamePlay(Scene&) {
    Services::Create();
    Services::StartMusicWhenStarted();
    GameObject* camera = Layout::MakeCamera();
    Layout::MakeBackground();

    GameObject* managerObject = GameObject::Create("Manager");
    auto* manager = managerObject->AddComponent<Manager>();
    manager->cameraMain = camera->GetComponent<Camera>();
    BuildBoard(*manager);
    BuildHeader();
    manager->objectPrefabs = PieceTemplates::Make();
    manager->layerMask = Physics2D::LayerBit(PieceTemplates::LAYER_BLOCK) | Physics2D::LayerBit(LAYER_BUTTON);
    GameObject* banner = GameObject::Create("spriteEnd");
    banner->transform.localPosition = {0, 0.79f, -5};
    manager->spriteEnd = banner->AddComponent<SpriteRenderer>();
    banner->SetActive(false);
    BoardWorld::Build(manager->board);
    GuideHand::Build(*manager);

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    manager->mSkeletonGraphicTop =
        Layout::UIDecoration("DecoTop", canvas, {0.5f, 1}, {0, 0}, {"deco_gem_cluster"}, 100);
    manager->mSkeletonGraphicTop->gameObject().SetActive(false);  // the intro shows it
    // The ornaments under the tray: sparkles, stars and a small gem cluster, nothing shaped like
    // a piece, on a canvas behind the world so that a dragged piece passes over them, and small
    // enough to stay inside the design area while they bob.
    GameObject* ornaments = GameObject::Create("Ornaments");
    ornaments->AddComponent<Canvas>()->sortingOrder = -50;
    manager->mSkeletonGraphicBot =
        Layout::UIDecoration("DecoBot", ornaments, {0.5f, 0}, {0, 0}, {"spark", "star", "spark", "star", "spark"}, 34);
    manager->mSkeletonGraphicBot->transform().localScale = {0.45f, 0.45f, 1};
    // The small gem cluster rests between the tray and the stars (the play controller slides it
    // in to Manager::DECO_BOT2_Y).
    manager->mSkeletonGraphicBot2 =
        Layout::UIDecoration("DecoBot2", ornaments, {0.5f, 0}, {0, Manager::DECO_BOT2_Y}, {"deco_gem_cluster"}, 0);
    manager->mSkeletonGraphicBot2->transform().localScale = {0.3f, 0.3f, 1};

    EndScreens::Build();
    GameObject* popups = Popups::MakeCanvas();
    Popups::BuildSetting(popups, true);
    Popups::BuildTip(popups);
    LeaderBoardScreen::Build();

    // The black cover over everything, faded out by the intro.
    GameObject* cover = GameObject::Create("Cover");
    cover->AddComponent<Canvas>()->sortingOrder = 100;
    GameObject* black = GameObject::Create("blackOut", cover);
    black->AddComponent<RectTransform>()->Stretch();
    auto* image = black->AddComponent<Image>();
    image->color = Color::Black();
    image->raycastTarget = false;
    manager->blackOut = image;
}
}  // namespace

namespace Scenes {
void RegisterGamePlay() { SceneManager::RegisterScene(SceneNames::GAME_PLAY, &BuildGamePlay); }
}  // namespace Scenes
