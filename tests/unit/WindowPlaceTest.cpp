// Where the desktop window opens: the first fit on a display, and stored windows checked.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/sdl/WindowPlace.h"

namespace {

using WindowPlace::Rect;

TEST(WindowPlace, TheFirstWindowIsTheLargest9by16ThatFitsWithItsTitleBar) {
    const struct {
        Rect usable;
        Rect expected;
    } cases[] = {
        {{0, 0, 1920, 1080}, {735, 156, 450, 800}},   // room enough: the preferred 800 px
        {{0, 0, 1280, 720}, {451, 40, 378, 672}},     // a 720p screen: as tall as fits
        {{0, 27, 1280, 693}, {459, 67, 362, 645}},    // less a top panel
        {{1920, 0, 1080, 1920}, {2235, 576, 450, 800}},  // a second display, portrait
        {{0, 0, 300, 1000}, {8, 264, 284, 504}},      // narrow: the width decides
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.usable.w) + "x" + std::to_string(c.usable.h));
        const Rect r = WindowPlace::FirstWindow(c.usable, 800);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.w, c.expected.w);
        EXPECT_EQ(r.h, c.expected.h);
        EXPECT_GE(r.y - WindowPlace::TITLE_BAR, c.usable.y) << "the title bar is on the display";
        EXPECT_LE(r.y + r.h, c.usable.y + c.usable.h);
        EXPECT_GE(r.x, c.usable.x);
        EXPECT_LE(r.x + r.w, c.usable.x + c.usable.w);
    }
}

TEST(WindowPlace, AStoredWindowIsKeptOnlyWhenItsTopEdgeIsOnADisplayAndItsSizeIsSound) {
    const std::vector<Rect> displays = {{0, 0, 1280, 720}, {1280, 0, 1920, 1080}};
    const struct {
        Rect stored;
        bool kept;
        const char* why;  ///< Part of the log line when it is not.
    } cases[] = {
        {{100, 52, 400, 650}, true, ""},
        {{1500, 100, 450, 800}, true, ""},            // on the second display
        {{1200, 50, 400, 650}, true, ""},             // across the two
        {{-300, 40, 400, 650}, true, ""},             // half off the left: the title bar shows
        {{5000, 40, 400, 650}, false, "off every display"},
        {{-390, 40, 400, 650}, false, "off every display"},  // 10 px showing
        {{100, -200, 400, 650}, false, "off every display"}, // the title bar above the screen
        {{100, 700, 400, 650}, false, "off every display"},  // below the screen
        {{100, 50, 100000, 650}, false, "larger than its display"},
        {{100, 50, 400, 2000}, false, "larger than its display"},
        {{100, 50, 10, 650}, false, "smaller than"},
        {{100, 50, 400, -5}, false, "smaller than"},
        {{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, false, "off every display"},
        {{INT_MIN, INT_MIN, 400, 650}, false, "off every display"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored.x) + "," + std::to_string(c.stored.y) + " " + std::to_string(c.stored.w) + "x" +
                     std::to_string(c.stored.h));
        std::string why;
        const auto kept = WindowPlace::Checked(c.stored, displays, 360, 640, why);
        EXPECT_EQ(kept.has_value(), c.kept);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

}  // namespace
