// Copy and alignment of the screens, measured on headless screenshots of the real scenes: one
// multiplication sign in every text, a dialog's body lines centred, a button's capitals centred
// on its face, the longest upright piece in the tray clear of the ornament below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "board/Block.h"
#include "board/Data.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/Locate.h"
#include "platform/render/UI.h"
#include "platform/sdl/SdlImage.h"
#include "play/Manager.h"
#include "support/TestGame.h"

namespace {

Options Scene(const std::string& scene, int mode = -1) {
    Options o;
    o.scene = scene;
    o.mode = mode;
    return o;
}

/// A screenshot of the game as it stands, with pixel access.
struct Shot {
    std::shared_ptr<Bitmap> image;
    int R(int x, int y) const { return Channel(x, y, 0); }
    int G(int x, int y) const { return Channel(x, y, 1); }
    int B(int x, int y) const { return Channel(x, y, 2); }
    int Channel(int x, int y, int c) const {
        return image->pixels[(static_cast<size_t>(y) * static_cast<size_t>(image->width) + static_cast<size_t>(x)) * 4 + static_cast<size_t>(c)];
    }
    bool White(int x, int y) const { return std::min({R(x, y), G(x, y), B(x, y)}) > 235; }
};

Shot Take(TestGame& t) {
    TempDir dir;
    EXPECT_TRUE(t.game().Screenshot(dir.File("s.png")));
    return {SdlImage::Load(dir.File("s.png"))};
}

/// Rows [first, last] of a screen rectangle's white ink, or {-1, -1}.
std::pair<int, int> InkRows(const Shot& s, Rect r) {
    int first = -1, last = -1;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
            if (s.White(x, y)) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return {first, last};
}

TEST(CopyLayout, EveryTextWritesTheMultiplicationSign) {
    const std::regex letterX("[0-9] ?[xX] ?[0-9]");
    for (const Options& o : {Scene("Menu"), Scene("", 10)}) {
        TestGame t(o);
        const std::string scene = SceneManager::ActiveSceneName();
        t.Advance(1);
        std::vector<Text*> texts;
        for (const auto& root : SceneManager::GetActiveScene().Roots()) root->GetComponentsInChildren<Text>(texts, true);
        ASSERT_FALSE(texts.empty());
        for (const Text* text : texts) EXPECT_FALSE(std::regex_search(text->text, letterX)) << scene << ": " << text->text;
    }
}

TEST(CopyLayout, TheNoConnectionNoticeCentresItsBodyAndItsOkLabel) {
    TestGame t;
    t.Advance(3);
    t.Key(KeyCode::Escape);
    t.Advance(0.6);
    ASSERT_TRUE(t.Press("RankButton"));
    t.Advance(2);  // no score server: the notice
    GameObject* body = Locate::Object("LeaderBoardNotiText");
    GameObject* ok = Locate::Object("LeaderBoardNotiClose");
    ASSERT_TRUE(body && body->activeInHierarchy() && ok);
    const Shot s = Take(t);

    // Each body line: its ink as far from the left of the notice as from the right.
    const Rect notice = UILayout::ScreenRect(*Locate::Object("LeaderBoardNoti"));
    const Rect r = UILayout::ScreenRect(*body);
    struct Line {
        int left = 1 << 30, right = -1, rows = 0;
    };
    std::vector<Line> lines;
    bool inLine = false;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
        int left = -1, right = -1;
        for (int x = static_cast<int>(notice.x + 30); x < static_cast<int>(notice.x + notice.width - 30); ++x)
            if (s.R(x, y) > 170 && s.B(x, y) > 200) {  // the body's soft lilac
                if (left < 0) left = x;
                right = x;
            }
        if (left < 0) {
            inLine = false;
            continue;
        }
        if (!inLine) lines.emplace_back();
        inLine = true;
        lines.back().left = std::min(lines.back().left, left);
        lines.back().right = std::max(lines.back().right, right);
        ++lines.back().rows;
    }
    std::erase_if(lines, [](const Line& l) { return l.rows < 8; });  // a stray accent
    ASSERT_EQ(lines.size(), 2u);
    for (const Line& l : lines)
        EXPECT_NEAR((l.left + l.right) / 2.0f, notice.x + notice.width / 2, 3) << "a line from " << l.left << " to " << l.right;

    // The label's capitals: centred between the top of the face and the foot of its bevel.
    const Rect b = UILayout::ScreenRect(*ok);
    const int x = static_cast<int>(b.x + b.width * 0.15f);
    int top = -1, foot = -1;
    for (int y = static_cast<int>(b.y); y < static_cast<int>(b.y + b.height); ++y)
        if (s.G(x, y) > 80 && s.G(x, y) > s.R(x, y) + 40) {  // green face or its darker bevel
            if (top < 0) top = y;
            foot = y;
        }
    const auto ink = InkRows(s, {b.x + b.width * 0.3f, static_cast<float>(top + 25), b.width * 0.4f, static_cast<float>(foot - top - 25)});
    ASSERT_GE(ink.first, 0);
    EXPECT_NEAR((ink.first + ink.second) / 2.0, (top + foot) / 2.0, 1.5) << "face " << top << "-" << foot;
}

TEST(CopyLayout, TheLongestUprightPieceInTheMiddleSlotStaysClearOfTheOrnament) {
    TestGame t(Scene("", 8));
    t.Advance(Manager::LoadDelay(Data::MATRIX_N) + 0.6);
    Manager& m = *Manager::instance;
    m.ResetBlock();
    Block* bar = m.CreateBlock(8, 1, 2);  // the five-square bar, upright
    ASSERT_TRUE(bar);
    m.blocks.emplace_back(bar);
    m.BlocksIn();
    t.Advance(1.5);  // slid in; the ornament in place
    const Shot s = Take(t);
    // The foot of the bar: down from the lower bevel of its lowest square (below the symbol on
    // its table) while the jewel lasts.
    Vec2 lowest{0, 0};
    for (const Transform* square : bar->trans) {
        const Vec2 p = Camera::main()->WorldToScreenPoint(square->position());
        if (p.y > lowest.y) lowest = p;
    }
    const float pitch = std::abs(Camera::main()->WorldToScreenPoint(bar->trans[1]->position()).y -
                                 Camera::main()->WorldToScreenPoint(bar->trans[0]->position()).y);
    const int x = static_cast<int>(lowest.x);
    int barFoot = static_cast<int>(lowest.y + pitch * 0.25f);
    auto jewel = [&](int y) { return std::max({s.R(x, y), s.G(x, y), s.B(x, y)}) > 120; };
    ASSERT_TRUE(jewel(barFoot)) << "the bar's lowest square at " << lowest.x << "," << lowest.y << " pitch " << pitch;
    while (jewel(barFoot + 1)) ++barFoot;
    int ornament = -1;
    for (int y = barFoot + 1; y < barFoot + 80 && ornament < 0; ++y)
        for (int dx = -60; dx <= 60; ++dx) {
            const int r = s.R(x + dx, y), g = s.G(x + dx, y), b = s.B(x + dx, y);
            if (std::max({r, g, b}) - std::min({r, g, b}) > 110 && std::max({r, g, b}) > 150) {
                ornament = y;
                break;
            }
        }
    ASSERT_GT(ornament, 0) << "the ornament under the tray";
    EXPECT_GE(ornament - barFoot, 12) << "bar foot " << barFoot << ", ornament top " << ornament;
}

}  // namespace
