#pragma once
// The board's world built headless in a scene of its own, on the manual clock.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/Cell.h"
#include "board/Cells.h"
#include "board/Data.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Renderer.h"
#include "presentation/MyResources.h"
#include "scenes/BoardWorld.h"
#include "support/TestGame.h"

/// A running game whose active scene holds only the board's world, in a chosen mode.
class BoardWorldTest : public ::testing::Test {
protected:
    /// Name of the scene the tests load.
    static constexpr const char* SCENE = "BoardWorldTest";
    /// Frame length of the headless game, seconds.
    static constexpr double FRAME = 1.0 / 60;

    void SetUp() override {
        game = std::make_unique<TestGame>();
        game->Advance(FRAME);
        savedMode = Data::idTypeGame;
    }
    void TearDown() override {
        Data::idTypeGame = savedMode;
        Data::Init();
    }

    /// Replaces the active scene with a fresh board world in `mode`; nothing has run yet.
    void Load(int mode) {
        SceneManager::RegisterScene(SCENE, [mode](Scene&) {
            Data::idTypeGame = mode;
            Data::Init();
            BoardWorld::Build();
        });
        ASSERT_TRUE(SceneManager::LoadSceneNow(SCENE));
    }
    /// Loads `mode` and runs frames until the grid exists (the end of the frame that built it).
    void LoadBuilt(int mode) {
        Load(mode);
        for (int frame = 0; frame < 120 && !Cells::instance->IsBuilt(); ++frame) Advance(FRAME);
        ASSERT_TRUE(Cells::instance->IsBuilt());
    }
    void Advance(double seconds) { game->Advance(seconds); }

    static Cell& At(int i, int j) { return *Cells::instance->GetCell(i, j); }
    static SpriteRenderer& Face(int i, int j) { return *At(i, j).sprFront; }
    static const SpritePtr& Jewel(int id) { return MyResources::instance->spriteCellFront[static_cast<size_t>(id)]; }
    static const SpritePtr& Net() { return MyResources::instance->spriteNet; }
    /// Names of the one-shot sounds played since the last call.
    std::vector<std::string> Sounds() {
        std::vector<std::string> names;
        for (const auto& p : game->audio().TakePlays())
            if (!p.loop) names.push_back(p.name);
        return names;
    }

    std::unique_ptr<TestGame> game;
    int savedMode = 0;
};
