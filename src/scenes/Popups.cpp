/*
 * Builds the settings and tip pop-ups in code, as object trees under a canvas the caller passes
 * in. Each has a full-screen root that carries its controller component, with a shade and a panel
 * as children. The root is left active while the shade and the panel start switched off, so a
 * pop-up is closed once built. The builders give the controller pointers to these parts, and the
 * button handlers capture the controller, so it has to live as long as the buttons do.
 */
#include "scenes/Popups.h"

#include <iterator>
#include <string>
#include <vector>

#include "board/Data.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/render/Canvas.h"
#include "platform/render/UI.h"
#include "scenes/Layout.h"
#include "screens/Setting.h"
#include "screens/TipController.h"

namespace {

constexpr Color GOLD{1, 0.86f, 0.35f, 1};
constexpr Color SOFT{0.82f, 0.8f, 1, 1};
constexpr Vec2 CENTRE{0.5f, 0.5f};
// Middle of the parent's top edge: offsets from it are negative to go down into a panel.
constexpr Vec2 TOP{0.5f, 1};

/// A full-screen shade that also takes the presses meant for what lies under it.
Image* Shade(const std::string& name, GameObject* parent) {
    GameObject* o = Layout::UIFill(name, parent);
    auto* image = o->AddComponent<Image>();
    image->color = {0.02f, 0, 0.1f, 0.72f};
    o->SetActive(false);
    return image;
}

// The panel comes back switched off and the caller fills it in that state. The controller sits on
// the root instead, so its own object stays active while the pop-up is closed.
GameObject* Panel(const std::string& name, GameObject* parent, Vec2 size) {
    GameObject* frame = Layout::UIObject(name, parent, CENTRE, {0, 20}, size);
    auto* image = frame->AddComponent<Image>();
    image->sprite = Sprites::Get("panel");
    image->sliced = true;
    frame->SetActive(false);
    return frame;
}

/// A switch row: a wide button with the switch's icon and name at its left and the switch at its
/// right; the off mark lies over the switch and shows while the switch is off.
Image* SwitchRow(GameObject* frame, const char* name, const char* icon, const char* label, float y,
                 std::function<void()> onClick) {
    // The button gets an empty label because the row adds its own below, left-aligned beside the
    // icon.
    Button* row = Layout::UIButton(name, frame, "button_blue", icon, "", TOP, {0, y}, {500, 108}, std::move(onClick));
    GameObject* o = &row->gameObject();
    if (GameObject* art = o->FindDeep(std::string(name) + "Icon")) {
        auto* rt = art->GetComponent<RectTransform>();
        rt->anchoredPosition = {-190, 4};
    }
    // Across the 500-wide row, measured from its centre, the label spans -150 to 70 and the switch
    // 75 to 225, so a wider label would run under the switch.
    Text* text = Layout::UIText(std::string(name) + "Label", o, label, CENTRE, {-40, 4}, {220, 60}, 40, Color::White());
    text->alignment = TextAnchor::MiddleLeft;
    Layout::UIImage(std::string(name) + "Switch", o, "switch_on", CENTRE, {150, 4}, {150, 76});
    // The std::string makes this a comparison of characters, not of pointers. Any name but
    // "SoundButton" yields "sprMusicOff", so a third switch would need a name of its own here.
    return Layout::UIImage(name == std::string("SoundButton") ? "sprSoundOff" : "sprMusicOff", o, "switch_off", CENTRE,
                           {150, 4}, {150, 76});
}

}  // namespace

namespace Popups {

GameObject* MakeCanvas() {
    GameObject* canvas = GameObject::Create("Popups");
    canvas->AddComponent<Canvas>()->sortingOrder = SORTING_ORDER;
    return canvas;
}

// The controller keeps the shade, the panel and the two off marks that SwitchRow returns; the
// other parts reach it through their click handlers.
void BuildSetting(GameObject* canvas, bool inPlay) {
    GameObject* root = Layout::UIFill("Setting", canvas);
    auto* setting = root->AddComponent<Setting>();
    setting->blackImage = Shade("SettingShade", root);
    // The height goes with the rows below: the round buttons end up at -436 in the 540 panel and
    // at -692 in the 790 one, about 100 above the bottom edge either way. A row added or moved
    // needs the height changed too.
    GameObject* frame = Panel("SettingFrame", root, {600, inPlay ? 790.0f : 540.0f});
    setting->frame = frame;
    Layout::UIText("SettingTitle", frame, "Settings", TOP, {0, -78}, {440, 84}, 62, GOLD);
    Layout::UIButton("SettingClose", frame, "button_orange", "icon_close", "", {1, 1}, {-58, -58}, {92, 92},
                     [setting] { setting->ResumeButton(); });
    setting->sprSoundOff = SwitchRow(frame, "SoundButton", "icon_sound_on", "Sound", -182, [setting] { setting->SoundButton(); });
    setting->sprMusicOff = SwitchRow(frame, "MusicButton", "icon_music_on", "Music", -300, [setting] { setting->MusicButton(); });
    // Starts at the Music row, the last one both forms share; in play it moves down to -432 for
    // Resume and -556 for Home and Reset.
    float y = -300;
    if (inPlay) {
        y -= 132;
        Layout::UIButton("ResumeButton", frame, "button_green", "icon_play", "Resume", TOP, {0, y}, {500, 112},
                         [setting] { setting->ResumeButton(); });
        y -= 124;
        // Two buttons 244 wide at -128 and 128 fill the same 500 as the rows above, with a gap of
        // 12 between them.
        Layout::UIButton("HomeButton", frame, "button_blue", "icon_home", "Home", TOP, {-128, y}, {244, 104},
                         [setting] { setting->HomeButton(); });
        Layout::UIButton("ReSetButton", frame, "button_orange", "icon_replay", "Reset", TOP, {128, y}, {244, 104},
                         [setting] { setting->ReSetButton(); });
    }
    // The round buttons along the bottom of the panel.
    // Exit only where the app can end itself (a web page cannot: the player goes back or closes it).
    std::vector<Layout::IconButton> icons{{"RankButton", "icon_rank", [setting] { setting->RankButton(); }},
                                          {"RateButton", "star", [setting] { setting->RateButton(); }},
                                          {"ShareButton", "icon_share", [setting] { setting->ShareButton(); }},
                                          {"Policy", "icon_policy", [setting] { setting->Policy(); }}};
    if (Application::CanQuit()) icons.push_back({"ExitButton", "icon_exit", [setting] { setting->ExitButton(); }});
    Layout::IconRow(frame, "button_round", TOP, y - 136, 110, 96, icons);
}

void BuildTip(GameObject* canvas) {
    GameObject* root = Layout::UIFill("TipController", canvas);
    auto* tip = root->AddComponent<TipController>();
    tip->blackImage = Shade("TipShade", root);
    GameObject* frame = Panel("TipFrame", root, {620, 760});
    tip->frame = frame;
    // Both modes' pictures are handed over, so the controller can choose between them later.
    tip->bombIcon = Sprites::Get("bomb");
    tip->timeIcon = Sprites::Get("time_bonus");
    tip->bombTxt = Sprites::Get("tip_text_bomb");
    tip->timeTxt = Sprites::Get("tip_text_time");
    // The ribbon names the mode; the pictures follow it when the scene starts.
    const bool bomb = Data::idTypeGame == 11;
    // Read once, while building: Data::idTypeGame must already hold the mode, and any mode but 11
    // gets the time title.
    Image* ribbon = Layout::UIImage("TipTitle", frame, bomb ? "title_bomb" : "title_time", TOP, {0, 0}, {360, 90});
    ribbon->gameObject().transform.localScale = {1.6f, 1.6f, 1};
    Layout::UIText("TipHeading", frame, "How to play", TOP, {0, -120}, {500, 60}, 44, SOFT);
    // The item pictures are cell-sized; the tip shows them large.
    tip->icon = Layout::UIImage("TipIcon", frame, "time_bonus", CENTRE, {0, 110}, {200, 200});
    tip->icon->gameObject().transform.localScale = {2.4f, 2.4f, 1};
    tip->txt = Layout::UIImage("TipText", frame, "tip_text_time", CENTRE, {0, -110}, {540, 150});
    Layout::UIButton("TipClose", frame, "button_green", "", "Got it!", {0.5f, 0}, {0, 100}, {360, 112},
                     [tip] { tip->SetActive(false); });
}

}  // namespace Popups
