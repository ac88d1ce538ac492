// The start scene and the mode menu: the title, the mascot, the four mode buttons, the footer of
// round buttons and the settings pop-up. The menu animates them in from their resting places
// off-screen or at scale 0; the start scene shows its title and mascot at rest for the moment
// before the game opens.
#include <functional>
#include <string>

#include "platform/anim/SkeletonGraphic.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Canvas.h"
#include "platform/render/UI.h"
#include "presentation/ButtonClickEffect.h"
#include "scenes/Layout.h"
#include "scenes/LeaderBoardScreen.h"
#include "scenes/Popups.h"
#include "scenes/Scenes.h"
#include "scenes/Services.h"
#include "screens/LoadingMyScene.h"
#include "screens/Menu.h"

namespace {

constexpr Vec2 TOP{0.5f, 1}, BOTTOM{0.5f, 0};
/// Where the mascot stands: between the title and the mode buttons.
constexpr Vec2 CHARACTER_ANCHOR{0.5f, 0.5625f};
/// Anchored y of the mascot before it rises into place, and of the footer before it slides up.
constexpr float CHARACTER_BELOW = -900, FOOTER_BELOW = -208;

/// Replaces a button's handlers: the bounce runs only while the button rests at full size (a
/// bounce over its grow-in or shrink-out would leave it at the wrong size), then `action`.
void Rewire(Button* button, std::function<void()> action) {
    auto* effect = button->gameObject().GetComponent<ButtonClickEffect>();
    button->onClick.clear();
    button->AddListener([effect, action = std::move(action)] {
        if (effect && effect->transform().localScale.x == 1.0f) effect->ClickEffect();
        action();
    });
}

RectTransform* RectOf(Button* button) { return button->gameObject().GetComponent<RectTransform>(); }

/// A mode button: its face, the mode's picture and its name. Its tap counts only once the screen
/// accepts a choice; an early tap makes no sound and no bounce.
RectTransform* ModeButton(ModeScreen* screen, GameObject* parent, const char* name, int mode, const char* face,
                          const char* picture, const char* label, Vec2 at, Vec2 size) {
    Button* button = Layout::UIButton(name, parent, face, picture, label, BOTTOM, at, size, nullptr);
    auto* effect = button->gameObject().GetComponent<ButtonClickEffect>();
    button->onClick.clear();
    button->AddListener([screen, effect, mode] {
        if (!screen->isEndEffect) return;
        if (effect) effect->ClickEffect();
        screen->GotoGame(mode);
    });
    return RectOf(button);
}

void BuildModeScreen(ModeScreen* screen, bool atRest) {
    Services::Create();
    Layout::MakeCamera();
    Layout::MakeBackground();

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto* top = Layout::UIDecoration("top", canvas, TOP, {0, 0}, {"deco_gem_cluster"}, 100);
    screen->top = top->gameObject().GetComponent<RectTransform>();

    Image* title = Layout::UIImage("title", canvas, "title_logo", TOP, {0, -330}, {660, 250});
    screen->title = title->gameObject().GetComponent<RectTransform>();
    Image* mascot = Layout::UIImage("character", canvas, "mascot", CHARACTER_ANCHOR, {0, 0}, {270, 270});
    screen->character = mascot->gameObject().GetComponent<RectTransform>();

    const Vec2 wide{470, 124}, half{292, 124};
    screen->button1010 = ModeButton(screen, canvas, "button1010", 10, "button_green", "mode_classic10",
                                    "Classic 10\xC3\x97" "10", {0, 226}, wide);
    screen->buttonBomb = ModeButton(screen, canvas, "buttonBomb", 11, "button_red", "bomb", "Bomb", {0, 372}, half);
    screen->buttonRotate = ModeButton(screen, canvas, "buttonRotate", 9, "button_orange", "time_bonus", "Time",
                                      {0, 372}, half);
    screen->button88 = ModeButton(screen, canvas, "button88", 8, "button_blue", "mode_classic8",
                                  "Classic 8\xC3\x97" "8", {0, Menu::Y_88_ALL}, wide);

    // The footer: a soft band along the bottom carrying the round buttons.
    GameObject* footer = Layout::UIObject("bottom", canvas, BOTTOM, {0, 0}, {720, 150});
    footer->GetComponent<RectTransform>()->pivot = {0.5f, 0};
    auto* band = footer->AddComponent<Image>();
    band->sprite = Sprites::Get("footer_band");
    band->raycastTarget = false;
    screen->bottom = footer->GetComponent<RectTransform>();
    // Their taps bounce only while the buttons rest at full size (see Rewire).
    const std::vector<Button*> round = Layout::IconRow(footer, "button_round", BOTTOM, 72, 164, 112,
                                                       {{"buttonRank", "icon_rank", nullptr},
                                                        {"buttonRate", "star", nullptr},
                                                        {"buttonShare", "icon_share", nullptr},
                                                        {"buttonSetting", "icon_settings", nullptr}});
    Rewire(round[0], [screen] { screen->LeaderBoardClick(); });
    Rewire(round[1], [screen] { screen->RateClick(); });
    Rewire(round[2], [screen] { screen->ShareClick(); });
    Rewire(round[3], [screen] { screen->SettingClick(); });
    screen->buttonRank = RectOf(round[0]);
    screen->buttonRate = RectOf(round[1]);
    screen->buttonShare = RectOf(round[2]);
    screen->buttonSetting = RectOf(round[3]);

    // Resting places: the menu's entry animation starts from hidden; the start scene shows its
    // title and mascot as they stand, and keeps the empty footer out of sight.
    for (RectTransform* rt : {screen->title, screen->button88, screen->buttonBomb, screen->buttonRotate,
                              screen->button1010, screen->buttonRank, screen->buttonRate, screen->buttonShare,
                              screen->buttonSetting})
        rt->transform().localScale = {0, 0, 0};
    screen->bottom->anchoredPosition.y = FOOTER_BELOW;
    if (atRest) {
        screen->title->transform().localScale = {1, 1, 1};
        screen->top->anchoredPosition.y = -160;
    } else {
        screen->character->anchoredPosition.y = CHARACTER_BELOW;
    }

    Popups::BuildSetting(Popups::MakeCanvas(), false);
    LeaderBoardScreen::Build();

    // The black cover of the way out.
    GameObject* cover = GameObject::Create("Cover");
    cover->AddComponent<Canvas>()->sortingOrder = 100;
    GameObject* black = Layout::UIFill("blackIn", cover);
    auto* image = black->AddComponent<Image>();
    image->color = {0, 0, 0, 0};
    image->raycastTarget = false;
    black->SetActive(false);
    screen->blackIn = image;
}

void BuildMenu(Scene&) {
    GameObject* o = GameObject::Create("Menu");
    BuildModeScreen(o->AddComponent<Menu>(), false);
}

void BuildStart(Scene&) {
    GameObject* o = GameObject::Create("LoadingMyScene");
    BuildModeScreen(o->AddComponent<LoadingMyScene>(), true);
}

}  // namespace

namespace Scenes {
void RegisterStart() { SceneManager::RegisterScene(SceneNames::START, &BuildStart); }
void RegisterMenu() { SceneManager::RegisterScene(SceneNames::MENU, &BuildMenu); }
}  // namespace Scenes
