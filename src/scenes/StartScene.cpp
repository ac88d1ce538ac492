// The start scene: the board's jewels fade in as a diagonal wave under the title.
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/RenderTweens.h"
#include "platform/render/Renderer.h"
#include "platform/render/UI.h"
#include "presentation/CCamera.h"
#include "scenes/Layout.h"
#include "scenes/Scenes.h"
#include "scenes/Services.h"

namespace {
// The random pick below uses the bounds 0 and 6, so adding or removing a name means changing that
// 6 too.
const char* const JEWELS[] = {"jewel_skyblue", "jewel_green", "jewel_pink", "jewel_red", "jewel_purple", "jewel_orange"};

void BuildStart(Scene&) {
    Services::Create(true);
    Layout::MakeCamera();
    Layout::MakeBackground();

    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    GameObject* title = Layout::UIObject("Title", canvasObject, {0.5f, 1}, {0, -130}, {680, 140});
    auto* text = title->AddComponent<Text>();
    text->text = "POLYGEM";
    text->fontSize = 96;
    text->color = {1, 0.86f, 0.35f, 1};

    // An 8 × 8 board of random jewels; each cell fades in 0.1 s after its lower-left neighbour.
    GameObject* grid = GameObject::Create("Grid");
    constexpr int N = 8;
    // LEFT is -3.5 times PITCH, which centres the eight columns on x = 0, from -2.94 to 2.94. The
    // rows run from -2.15 up to 3.73, so the board sits above the middle.
    constexpr float PITCH = 0.84f, LEFT = -2.94f, BOTTOM = -2.15f;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            GameObject* cell = GameObject::Create("Cell" + std::to_string(i) + "_" + std::to_string(j), grid);
            cell->transform.localPosition = {LEFT + PITCH * j, BOTTOM + PITCH * i, 0};
            auto* back = cell->AddComponent<SpriteRenderer>();
            back->sprite = Sprites::Get("cell_empty");
            GameObject* face = GameObject::Create("Jewel", cell);
            // Back and jewel share x and y; the small step in z keeps the jewel in front.
            face->transform.localPosition = {0, 0, -0.1f};
            auto* sr = face->AddComponent<SpriteRenderer>();
            sr->sprite = Sprites::Get(JEWELS[Random::Range(0, 6)]);
            // Without this the jewel would show at full strength during its delay and the wave
            // would be lost.
            sr->color.a = 0;
            // Cells with the same i + j start together, which makes the diagonal. The corner cell
            // 0_0 starts at 0.7 s; cell 7_7 starts at 0.7 + 1.4 = 2.1 s and is fully visible at
            // 2.5 s.
            DOFade(sr, 1.0f, 0.4f)->SetDelay(0.7f + 0.1f * static_cast<float>(i + j));
        }
    Services::StartMusicWhenStarted();
}
}  // namespace

namespace Scenes {
void RegisterStart() { SceneManager::RegisterScene(SceneNames::START, &BuildStart); }
}  // namespace Scenes
