// The portrait design stays whole at any window shape: the world camera and the UI canvases
// fit the same 720 × 1280 area, centred, with bars beside it in a wide window, so the header,
// the board, the tray and the decorations keep their places relative to each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/Block.h"
#include "board/Data.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/Locate.h"
#include "platform/render/Screen.h"
#include "platform/sdl/SdlImage.h"
#include "play/Manager.h"
#include "support/TestGame.h"

namespace {

struct Shape {
    int width, height;
    bool bars;  ///< Wider than 9:16: bars beside the design.
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.width << "x" << s.height; }

class CameraFit : public ::testing::TestWithParam<Shape> {};

TEST_P(CameraFit, TheDesignStaysWholeAndTheLayersAgree) {
    const Shape& s = GetParam();
    TempDir dir;
    Options o;
    o.mode = 8;
    o.width = s.width;
    o.height = s.height;
    TestGame game(o);
    game.Advance(Manager::LoadDelay(Data::MATRIX_N) + 1.0);
    ASSERT_NE(Manager::instance, nullptr);

    const Rect design = Canvas::DesignArea();
    const float scale = design.width / 720;
    EXPECT_NEAR(design.x + design.width / 2, s.width / 2.0f, 1) << "centred";
    if (s.bars) {
        EXPECT_NEAR(design.height / design.width, 16.0f / 9.0f, 0.01f);
    } else {
        EXPECT_NEAR(design.width, static_cast<float>(s.width), 0.5f);
    }

    // The world and the canvas put the design's corners on the same pixels.
    const Camera& cam = *Camera::main();
    const Vec2 worldTop = cam.WorldToScreenPoint({3.6f, 6.4f, 0});
    const Vec2 worldBottom = cam.WorldToScreenPoint({-3.6f, -6.4f, 0});
    const float canvasHeight = s.height / scale;
    EXPECT_NEAR(worldTop.x, design.x + design.width, 1);
    EXPECT_NEAR(worldBottom.x, design.x, 1);
    EXPECT_NEAR(worldTop.y, (canvasHeight - 1280) / 2 * scale, 1.5f) << "the world's design area sits mid-canvas";
    EXPECT_NEAR(worldBottom.y - worldTop.y, 1280 * scale, 1.5f);

    // Every waiting piece and the ornaments under the tray lie inside the design area.
    const Rect inside{design.x - 1, -1, design.width + 2, design.height + 2};
    for (const auto& ref : Manager::instance->blocks) {
        if (const Block* b = ref.Get()) {
            EXPECT_TRUE(inside.Contains(cam.WorldToScreenPoint(b->transform().position()))) << "piece " << b->id;
        }
    }
    for (const char* name : {"DecoBot", "DecoBot2"}) {
        const GameObject* deco = Locate::Object(name);
        ASSERT_NE(deco, nullptr) << name;
        for (const auto& part : deco->children()) {
            const Rect r = UILayout::ScreenRect(*part);
            EXPECT_TRUE(inside.Contains({r.x, r.y}) && inside.Contains({r.x + r.width, r.y + r.height}))
                << name << " part " << part->name << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
        }
    }

    // The picture: black bars beside the design, the design itself drawn.
    const std::string png = dir.File("fit.png");
    ASSERT_TRUE(game.game().Screenshot(png));
    auto shot = SdlImage::Load(png);
    ASSERT_TRUE(shot);
    auto pixel = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(shot->width) + static_cast<std::size_t>(x)) * 4;
        return shot->pixels[i] + shot->pixels[i + 1] + shot->pixels[i + 2];
    };
    const int midY = s.height / 2;
    if (s.bars) {
        EXPECT_EQ(pixel(2, midY), 0) << "left bar";
        EXPECT_EQ(pixel(s.width - 3, midY), 0) << "right bar";
    }
    EXPECT_GT(pixel(static_cast<int>(design.x) + 3, midY), 0) << "the design reaches its left edge";
}

INSTANTIATE_TEST_SUITE_P(Windows, CameraFit,
                         ::testing::Values(Shape{720, 1280, false}, Shape{450, 800, false}, Shape{720, 1600, false},
                                           Shape{1000, 900, true}, Shape{1280, 720, true}, Shape{600, 800, true}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
