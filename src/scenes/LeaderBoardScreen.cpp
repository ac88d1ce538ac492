#include "scenes/LeaderBoardScreen.h"

#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/render/Canvas.h"
#include "platform/render/UI.h"
#include "presentation/Spin.h"
#include "scenes/Layout.h"
#include "screens/HiScore.h"
#include "screens/LeaderBoard.h"

namespace {

constexpr Color GOLD{1, 0.86f, 0.35f, 1};
constexpr Color SOFT{0.82f, 0.8f, 1, 1};
constexpr Vec2 CENTRE{0.5f, 0.5f};
constexpr Vec2 TOP{0.5f, 1};
constexpr float ROW_WIDTH = 590, ROW_HEIGHT = 64, ROW_PITCH = 70;
/// Clear room between a row's texts and the ends of its strip (the strip's rim is about 8 wide).
constexpr float ROW_PADDING = 28;

/// A row of the list: a tinted strip with the rank, the name and the score, each in its own
/// column kept ROW_PADDING inside the strip's ends and apart from the next; a text too long for
/// its column shrinks (names are cut with an ellipsis before that, see HiScore::DisplayName).
HiScore* MakeRow(const std::string& name, GameObject* parent, const char* sprite, float y, Color strip, Color rank) {
    constexpr float RANK_WIDTH = 84, SCORE_WIDTH = 150, GAP = 10;
    constexpr float NAME_WIDTH = ROW_WIDTH - 2 * ROW_PADDING - RANK_WIDTH - SCORE_WIDTH - 2 * GAP;
    Image* back = Layout::UIImage(name, parent, sprite, TOP, {0, y}, {ROW_WIDTH, ROW_HEIGHT}, true);
    back->color = strip;
    GameObject* o = &back->gameObject();
    auto* row = o->AddComponent<HiScore>();
    row->txtStt = Layout::UIText(name + "Rank", o, "", {0, 0.5f}, {ROW_PADDING + RANK_WIDTH / 2, 0}, {RANK_WIDTH, 50}, 32,
                                 rank);
    row->txtStt->shrinkToFit = true;
    row->txtName = Layout::UIText(name + "Name", o, "", {0, 0.5f},
                                  {ROW_PADDING + RANK_WIDTH + GAP + NAME_WIDTH / 2, 0}, {NAME_WIDTH, 50}, 32,
                                  Color::White());
    row->txtName->alignment = TextAnchor::MiddleLeft;
    row->txtName->shrinkToFit = true;
    row->txtName->bold = false;
    row->txtScore = Layout::UIText(name + "Score", o, "", {1, 0.5f}, {-ROW_PADDING - SCORE_WIDTH / 2, 0},
                                   {SCORE_WIDTH, 50}, 32, GOLD);
    row->txtScore->alignment = TextAnchor::MiddleRight;
    row->txtScore->shrinkToFit = true;
    return row;
}

/// Jewels turning in a ring on a small panel while the reply is awaited.
GameObject* MakeLoading(GameObject* root) {
    GameObject* loading = Layout::UIObject("LeaderBoardLoading", root, CENTRE, {0, 40}, {340, 340});
    auto* panel = loading->AddComponent<Image>();
    panel->sprite = Sprites::Get("panel");
    panel->sliced = true;
    GameObject* ring = Layout::UIObject("LeaderBoardLoadingRing", loading, CENTRE, {0, 30}, {200, 200});
    ring->AddComponent<Spin>()->degreesPerSecond = -240;
    const char* jewels[] = {"jewel_skyblue", "jewel_green", "jewel_pink", "jewel_red", "jewel_purple", "jewel_orange"};
    for (int k = 0; k < 6; ++k) {
        const float a = static_cast<float>(k) * 6.2831853f / 6;
        Image* jewel = Layout::UIImage("LeaderBoardLoadingJewel" + std::to_string(k), ring, jewels[k], CENTRE,
                                       {70 * std::cos(a), 70 * std::sin(a)}, {44, 44});
        jewel->color.a = 0.45f + 0.55f * static_cast<float>(k) / 5;
    }
    Layout::UIText("LeaderBoardLoadingText", loading, "Loading...", CENTRE, {0, -115}, {300, 60}, 38, SOFT);
    loading->SetActive(false);
    return loading;
}

void BuildFrame(GameObject* root, LeaderBoard& board) {
    GameObject* frame = Layout::UIObject("LeaderBoardFrame", root, CENTRE, {0, 20}, {650, 1060});
    auto* panel = frame->AddComponent<Image>();
    panel->sprite = Sprites::Get("panel");
    panel->sliced = true;
    board.title88 = Sprites::Get("title_classic8");
    board.title1010 = Sprites::Get("title_classic10");
    board.titleBomb = Sprites::Get("title_bomb");
    board.titleTime = Sprites::Get("title_time");
    board.title = Layout::UIImage("LeaderBoardTitle", frame, "title_classic10", TOP, {0, 0}, {360, 90});
    board.title->gameObject().transform.localScale = {1.6f, 1.6f, 1};
    Layout::UIText("LeaderBoardHeading", frame, "LEADERBOARD", TOP, {0, -105}, {500, 50}, 40, SOFT);

    // The top list, numbered by place until a reply brings the server's ranks: ranks 1 to 3 in
    // the yellow font, then the gray one.
    for (int i = 0; i < LeaderBoardScreen::TOP_ROWS; ++i) {
        HiScore* row = MakeRow("HiScore" + std::to_string(i), frame, "panel", -165 - ROW_PITCH * static_cast<float>(i),
                               {0.55f, 0.5f, 0.9f, 0.55f}, i < 3 ? board.yellowFont : board.grayFont);
        row->setStt(i + 1);
        row->gameObject().SetActive(false);
        board.hiScores.push_back(row);
    }
    // The player's own row, set apart below the list on a brighter strip.
    const float ownY = -165 - ROW_PITCH * LeaderBoardScreen::TOP_ROWS - 20;
    HiScore* own = MakeRow("HiScoreOwn", frame, "button_blue", ownY, Color::White(), board.grayFont);
    own->gameObject().SetActive(false);
    board.hiScores.push_back(own);

    // Rename controls at the bottom: the Rename button, or the name input with OK.
    board.renameButton = &Layout::UIButton("renameButton", frame, "button_blue", "", "Rename", {0.5f, 0}, {0, 85},
                                           {300, 100}, [b = &board] { b->SetActiveRename(true); })
                              ->gameObject();
    GameObject* fieldObject = Layout::UIObject("inputField", frame, {0.5f, 0}, {-85, 85}, {400, 96});
    auto* fieldBack = fieldObject->AddComponent<Image>();
    fieldBack->sprite = Sprites::Get("panel");
    fieldBack->sliced = true;
    fieldBack->color = {0.2f, 0.16f, 0.36f, 1};
    auto* field = fieldObject->AddComponent<InputField>();
    field->characterLimit = LeaderBoard::MAX_NAME;
    field->textComponent = Layout::UIText("inputFieldText", fieldObject, "", CENTRE, {0, 0}, {360, 60}, 36, Color::White());
    field->textComponent->shrinkToFit = true;
    field->textComponent->bold = false;
    field->placeholder = Layout::UIText("inputFieldPlaceholder", fieldObject, "Your name", CENTRE, {0, 0}, {360, 60}, 36,
                                        {1, 1, 1, 0.4f});
    field->onValueChanged = [b = &board](const std::string&) { b->ChangeValueInput(); };
    field->onSubmit = [b = &board](const std::string&) { b->OKRename(); };
    board.inputField = field;
    fieldObject->SetActive(false);
    Button* ok = Layout::UIButton("okRename", frame, "button_green", "", "OK", {0.5f, 0}, {215, 85}, {170, 96},
                                  [b = &board] { b->OKRename(); });
    // The grey of a name too short is the picture's own tint, not the button's dimming.
    ok->disabledColor = ok->normalColor;
    board.okRename = ok;
    board.imgOkRename = ok->gameObject().GetComponent<Image>();
    ok->gameObject().SetActive(false);

    Layout::UIButton("LeaderBoardClose", frame, "button_orange", "icon_close", "", {1, 1}, {-50, -45}, {96, 96},
                     [b = &board] { b->Hide(); });
    board.Frame = frame;
    frame->SetActive(false);
}

void BuildNotice(GameObject* root, LeaderBoard& board) {
    GameObject* noti = Layout::UIObject("LeaderBoardNoti", root, CENTRE, {0, 40}, {600, 480});
    auto* panel = noti->AddComponent<Image>();
    panel->sprite = Sprites::Get("panel");
    panel->sliced = true;
    Layout::UIImage("LeaderBoardNotiIcon", noti, "icon_rank", TOP, {0, -110}, {110, 110});
    Layout::UIText("LeaderBoardNotiTitle", noti, "No connection", TOP, {0, -215}, {540, 70}, 52, GOLD);
    Layout::UIText("LeaderBoardNotiText", noti, "Could not reach the leaderboard.\nPlease try again later.", CENTRE,
                   {0, -40}, {540, 100}, 27, SOFT);
    Layout::UIButton("LeaderBoardNotiClose", noti, "button_green", "", "OK", {0.5f, 0}, {0, 80}, {260, 100},
                     [b = &board] { b->SetActiveNoti(false); });
    board.noti = noti;
    noti->SetActive(false);
}

}  // namespace

namespace LeaderBoardScreen {
void Build() {
    GameObject* canvas = GameObject::Create("LeaderBoardCanvas");
    canvas->AddComponent<Canvas>()->sortingOrder = SORTING_ORDER;
    GameObject* root = Layout::UIFill("LeaderBoard", canvas);
    auto* board = root->AddComponent<LeaderBoard>();
    GameObject* shade = Layout::UIFill("LeaderBoardShade", root);
    board->imageShadow = shade->AddComponent<Image>();
    board->imageShadow->color = {0, 0, 0, 0.72f};
    shade->SetActive(false);
    board->loadingObject = MakeLoading(root);
    BuildFrame(root, *board);
    BuildNotice(root, *board);
}
}  // namespace LeaderBoardScreen
