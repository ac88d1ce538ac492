#pragma once
#include <optional>
#include <string>
#include <vector>

/// Where the desktop window opens. The first time it fits the display's usable area (the screen
/// less the task bars) at 9:16 with room for the window manager's title bar; later it opens at
/// the size and place the player left it at, stored with the engine settings, unless that would
/// be off every display or absurd. Rectangles are the window's drawing area, in screen pixels.
namespace WindowPlace {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

/// Room kept above the window for a title bar, and around it for a frame, in pixels.
constexpr int TITLE_BAR = 40;
constexpr int FRAME = 8;

/// The largest 9:16 window up to `preferredHeight` tall that fits in `usable` with its title bar
/// and frame, centred there.
Rect FirstWindow(const Rect& usable, int preferredHeight);

/// `stored` when it is a sound window for these displays' usable areas: at least `minW` × `minH`,
/// no larger than the display it is on, its top edge (where the title bar hangs) on that display
/// with at least 100 px of it (or its whole width) showing. Otherwise nothing, and `why` says why.
std::optional<Rect> Checked(const Rect& stored, const std::vector<Rect>& usable, int minW, int minH, std::string& why);

/// The window stored with the engine settings; nothing when none was stored.
std::optional<Rect> Stored();
/// Stores the window with the engine settings and writes them.
void Store(const Rect& window);

}  // namespace WindowPlace
