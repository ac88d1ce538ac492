/*
 * Builds the play scene's three end-of-game screens on one canvas. A screen is a component on a
 * stretched root that stays active, with a dark shade and a framed group of texts and buttons
 * under it, both left inactive. The builders make the objects and store pointers to the parts in
 * the component's fields; button taps go back to the same component through lambdas that hold its
 * raw pointer. Creation order matters, because later siblings are drawn over earlier ones: shade
 * before frame, and the best-score screen after the game-over screen it covers.
 */
#include "scenes/EndScreens.h"

#include <iterator>
#include <string>
#include <vector>

#include "platform/anim/Rigs.h"
#include "platform/anim/SkeletonGraphic.h"
#include "platform/core/GameObject.h"
#include "platform/render/Canvas.h"
#include "platform/render/UI.h"
#include "presentation/Spin.h"
#include "scenes/Layout.h"
#include "screens/GameOver.h"
#include "screens/HighScore.h"
#include "screens/SaveMe.h"

namespace {

constexpr Color GOLD{1, 0.86f, 0.35f, 1};
constexpr Color SOFT{0.82f, 0.8f, 1, 1};
// Anchors are fractions of the parent with y pointing up: {0.5f, 1} is the middle of the top edge,
// {0.5f, 0} the middle of the bottom edge. Offsets from a top anchor are therefore negative here,
// and those from a bottom anchor positive.
constexpr Vec2 CENTRE{0.5f, 0.5f};

// The returned image sits on an inactive object, so whoever shows it must activate that object as
// well as use the image. Unlike Layout::UIImage, this leaves raycastTarget at its default.
Image* Shade(const std::string& name, GameObject* parent, float alpha) {
    GameObject* o = Layout::UIFill(name, parent);
    auto* image = o->AddComponent<Image>();
    image->color = {0, 0, 0, alpha};
    o->SetActive(false);
    return image;
}

void BuildSaveMe(GameObject* canvas) {
    GameObject* root = Layout::UIFill("SaveMe", canvas);
    auto* offer = root->AddComponent<SaveMe>();
    offer->imageShadow = Shade("SaveMeShade", root, 0.72f);
    // Positions anchored at CENTRE count from the middle of this 700-high frame, so they must stay
    // within 350 up or down. The lowest button, at -290 and 86 high, ends at -333.
    GameObject* frame = Layout::UIObject("SaveMeFrame", root, CENTRE, {0, 40}, {620, 700});
    auto* panel = frame->AddComponent<Image>();
    panel->sprite = Sprites::Get("panel");
    panel->sliced = true;
    Layout::UIText("SaveMeTitle", frame, "Continue?", {0.5f, 1}, {0, -90}, {560, 90}, 70, GOLD);
    Layout::UIImage("SaveMeIcon", frame, "icon_video", CENTRE, {0, 110}, {150, 150});
    // The literal is split after \x97 because a hex escape takes in every hex digit that follows,
    // and the 5 would become part of it. The two escaped bytes are the UTF-8 form of the
    // multiplication sign.
    Layout::UIText("SaveMeText", frame, "Watch a short video to clear\na 5\xC3\x97" "5 square and play on", CENTRE, {0, -40},
                   {560, 110}, 34, SOFT);
    Layout::UIButton("SaveMeOK", frame, "button_green", "icon_video", "Revive", CENTRE, {0, -170}, {420, 130},
                     [offer] { offer->ButtonOK(); });
    Layout::UIButton("SaveMeNoThanks", frame, "button_orange", "", "No thanks", CENTRE, {0, -290}, {300, 86},
                     [offer] { offer->ButtonNoThank(); });
    offer->Frame = frame;
    // Deactivated after the whole card is built; the root with the SaveMe component stays active.
    frame->SetActive(false);
}

void BuildGameOver(GameObject* canvas) {
    GameObject* root = Layout::UIFill("GameOver", canvas);
    auto* screen = root->AddComponent<GameOver>();
    screen->imageShadow = Shade("GameOverShade", root, 0.92f);
    GameObject* frame = Layout::UIObject("GameOverFrame", root, CENTRE, {0, 30}, {640, 820});
    auto* panel = frame->AddComponent<Image>();
    panel->sprite = Sprites::Get("panel");
    panel->sliced = true;
    // The four mode titles are looked up once and kept in the component; the ribbon made below
    // merely starts with the classic10 one.
    screen->title88 = Sprites::Get("title_classic8");
    screen->title1010 = Sprites::Get("title_classic10");
    screen->titleBomb = Sprites::Get("title_bomb");
    screen->titleTime = Sprites::Get("title_time");
    screen->title = Layout::UIImage("GameOverTitle", frame, "title_classic10", {0.5f, 1}, {0, 0}, {360, 90});
    // The ribbon sits across the panel's top edge, larger than its natural size.
    screen->title->gameObject().transform.localScale = {1.6f, 1.6f, 1};
    Layout::UIText("GameOverScoreLabel", frame, "SCORE", {0.5f, 1}, {0, -150}, {400, 50}, 40, SOFT);
    screen->txtScore = Layout::UIText("GameOverScore", frame, "0", {0.5f, 1}, {0, -245}, {560, 130}, 120, Color::White());
    Layout::UIImage("GameOverCrown", frame, "icon_crown", {0.5f, 1}, {-80, -360}, {56, 56});
    Layout::UIText("GameOverBestLabel", frame, "BEST", {0.5f, 1}, {20, -362}, {160, 50}, 40, GOLD);
    screen->txtHighScore = Layout::UIText("GameOverBest", frame, "0", {0.5f, 1}, {0, -430}, {560, 80}, 64, GOLD);
    Layout::UIButton("GameOverReplay", frame, "button_green", "icon_replay", "Replay", {0.5f, 0}, {0, 235}, {440, 136},
                     [screen] { screen->ReSetButton(); });
    // Four buttons 130 apart have their centres at -195, -65, 65 and 195, so the row ends at 251
    // either side, inside the frame's half width of 320. Its top is at 90 + 56 = 146, below the
    // replay button's lower edge at 235 - 68 = 167.
    Layout::IconRow(frame, "button_blue", {0.5f, 0}, 90, 130, 112,
                    {{"GameOverHome", "icon_home", [screen] { screen->HomeButton(); }},
                     {"GameOverRank", "icon_rank", [screen] { screen->RankButton(); }},
                     {"GameOverRate", "star", [screen] { screen->RateButton(); }},
                     {"GameOverShare", "icon_share", [screen] { screen->ShareButton(); }}});
    screen->frame = frame;
    frame->SetActive(false);
}

void BuildHighScore(GameObject* canvas) {
    GameObject* root = Layout::UIFill("HighScore", canvas);
    auto* screen = root->AddComponent<HighScore>();
    // Opaque: the game-over card under it must not show through the rays and the count.
    screen->blackImage = Shade("HighScoreShade", root, 1.0f);
    // This frame has no panel image, unlike the other two cards: it just groups the parts, so the
    // 760-wide rays may reach past its 640 width.
    GameObject* frame = Layout::UIObject("HighScoreFrame", root, CENTRE, {0, 40}, {640, 900});
    // Golden rays turn slowly behind the crown and the score.
    Image* rays = Layout::UIImage("HighScoreRays", frame, "sunburst", CENTRE, {0, 90}, {760, 760});
    rays->color.a = 0.85f;
    // At 15 degrees per second a full turn takes 24 seconds.
    rays->gameObject().AddComponent<Spin>()->degreesPerSecond = -15;
    // The 10-unit box is a mounting point for the celebration rig, and its scale enlarges what the
    // rig builds under it. Made after the rays and before the texts, it lies between them.
    GameObject* burst = Layout::UIObject("HighScoreCelebration", frame, CENTRE, {0, 90}, {10, 10});
    burst->transform.localScale = {2.2f, 2.2f, 1};
    std::vector<SpritePtr> pieces;
    for (int k = 0; k < 6; ++k) pieces.push_back(Sprites::Get("confetti_" + std::to_string(k)));
    pieces.push_back(Sprites::Get("star"));
    // The static_cast is unchecked, so MakeCelebration must return a SkeletonGraphic for these
    // arguments.
    screen->mSkeletonGraphic = static_cast<SkeletonGraphic*>(Rigs::MakeCelebration(*burst, pieces, true, 28));
    Text* caption = Layout::UIText("HighScoreCaption", frame, "NEW BEST!", CENTRE, {0, 250}, {620, 110}, 92, GOLD);
    screen->txt = &caption->gameObject();
    Layout::UIImage("HighScoreCrown", frame, "icon_crown", CENTRE, {0, 130}, {120, 120});
    screen->txtScore = Layout::UIText("HighScoreScore", frame, "0", CENTRE, {0, 0}, {620, 160}, 150, Color::White());
    screen->buttonShare = &Layout::UIButton("HighScoreShare", frame, "button_blue", "icon_share", "Share", CENTRE,
                                            {0, -200}, {360, 120}, [screen] { screen->ShareButton(); })
                               ->gameObject();
    screen->buttonClose = &Layout::UIButton("HighScoreClose", frame, "button_orange", "icon_close", "", {1, 1},
                                            {-60, -40}, {100, 100}, [screen] { screen->CloseButton(); })
                               ->gameObject();
    // Closed, the parts that grow in sit at scale 0, so the first opening looks like later ones.
    for (GameObject* o : {screen->buttonShare, screen->buttonClose, screen->txt, &screen->txtScore->gameObject()})
        o->transform.localScale = {0, 0, 0};
    screen->frame = frame;
    frame->SetActive(false);
}

}  // namespace

namespace EndScreens {
// Makes a new canvas with a new set of screens at every call, so call it once per scene build.
void Build() {
    GameObject* canvas = GameObject::Create("EndScreens");
    canvas->AddComponent<Canvas>()->sortingOrder = SORTING_ORDER;
    BuildSaveMe(canvas);
    BuildGameOver(canvas);
    BuildHighScore(canvas);
}
}  // namespace EndScreens
