// The leaderboard's rows keep their rank, name and score apart and inside the strip, with room
// to its ends, for the longest names and the largest scores and ranks as for short ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/LeaderBoardData.h"
#include "platform/core/GameObject.h"
#include "platform/render/Canvas.h"
#include "platform/render/DrawPass.h"
#include "platform/render/UI.h"
#include "play/Manager.h"
#include "board/Data.h"
#include "screens/HiScore.h"
#include "screens/LeaderBoard.h"
#include "support/TestGame.h"
#include "support/DrawRecorder.h"

namespace {

struct Shape {
    int width, height;
};

TEST(LeaderBoardRows, TextsStayApartAndInsideTheStrip) {
    for (const Shape s : {Shape{720, 1280}, Shape{450, 800}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        Options o;
        o.width = s.width;
        o.height = s.height;
        TestGame t(o);
        t.Advance(Manager::LoadDelay(Data::MATRIX_N) + 0.6);
        LeaderBoard* board = LeaderBoard::instance;
        ASSERT_NE(board, nullptr);
        // Wide letters at the longest a row shows, the largest scores, then short entries.
        std::vector<Player> list;
        for (int i = 0; i < 10; ++i) {
            Player p;
            p.player_name = i < 5 ? std::string(30, static_cast<char>('M' + i)) : std::string(1, static_cast<char>('a' + i));
            p.score = i < 5 ? 1000000000 - i : i;
            p.rank = i < 5 ? 1000000 + i : i + 1;
            list.push_back(p);
        }
        board->SetData(list, 999999990, 9999999, 0, "own");  // texts differ from every row's
        t.Advance(0.6);  // the panel's pop is over
        DrawRecorder g(s.width, s.height);
        DrawPass::DrawFrame(g);
        const float unit = Canvas::DesignArea().width / 720;  // screen pixels per design pixel
        for (const HiScore* row : board->hiScores) {
            const Rect strip = UILayout::ScreenRect(row->gameObject());
            SCOPED_TRACE(row->gameObject().name);
            Rect texts[3];
            int k = 0;
            for (const Text* text : {row->txtStt, row->txtName, row->txtScore}) {
                ASSERT_TRUE(g.drawn.count(text->text)) << text->text;
                texts[k++] = g.drawn[text->text];
            }
            EXPECT_GE(texts[0].x, strip.x + 20 * unit) << "room before the rank";
            EXPECT_LE(texts[2].x + texts[2].width, strip.x + strip.width - 20 * unit) << "room after the score";
            EXPECT_LE(texts[0].x + texts[0].width, texts[1].x) << "rank before the name";
            EXPECT_LE(texts[1].x + texts[1].width + 4 * unit, texts[2].x) << "name before the score";
            for (const Rect& r : texts) {
                EXPECT_GE(r.y, strip.y);
                EXPECT_LE(r.y + r.height, strip.y + strip.height + 1);
            }
        }
    }
}

}  // namespace
