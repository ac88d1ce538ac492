/*
 * Works out, checks and keeps the window's rectangle. FirstWindow computes one from the display
 * alone; Stored reads back what Store wrote but judges only that the numbers are there, so its
 * result needs Checked against the present displays before use.
 */
#include "platform/sdl/WindowPlace.h"

#include <algorithm>
#include <limits>

#include "platform/core/Log.h"
#include "platform/io/SettingsStore.h"

namespace WindowPlace {
namespace {
// These names are the saved format: renaming one makes Stored find nothing in existing settings.
constexpr const char* KEY_X = "windowX";
constexpr const char* KEY_Y = "windowY";
constexpr const char* KEY_W = "windowWidth";
constexpr const char* KEY_H = "windowHeight";

std::string Text(const Rect& r) {
    return std::to_string(r.w) + "x" + std::to_string(r.h) + " at " + std::to_string(r.x) + "," + std::to_string(r.y);
}

/// Whether `r`'s top edge lies on `area` with enough of it showing to take hold of the window.
bool TopEdgeOn(const Rect& r, const Rect& area) {
    // In 64 bits: stored numbers may be anything a 32-bit integer holds.
    const long long left = std::max<long long>(r.x, area.x);
    const long long right = std::min<long long>(static_cast<long long>(r.x) + r.w, static_cast<long long>(area.x) + area.w);
    // On a 1920x1080 area at 0,0 a window 540 wide passes at x = -440, where 100 px show, and
    // fails at -441; y may be 0 to 1039.
    const long long needed = std::min(100, r.w);
    return r.y >= area.y && static_cast<long long>(r.y) < static_cast<long long>(area.y) + area.h - TITLE_BAR &&
           right - left >= needed;
}
}  // namespace

Rect FirstWindow(const Rect& usable, int preferredHeight) {
    // On a usable area of 1920x1040 with 1280 preferred, the height is 1040 - 40 - 8 = 992 and the
    // width 558, placed at 681,40.
    int h = std::min(preferredHeight, usable.h - TITLE_BAR - FRAME);
    int w = h * 9 / 16;
    // On a narrow area the width decides instead: 416 px leave 400, and the height becomes 711.
    if (w > usable.w - 2 * FRAME) {
        w = usable.w - 2 * FRAME;
        h = w * 16 / 9;
    }
    // A tiny or empty area would give zero or negative sizes.
    w = std::max(w, 1);
    h = std::max(h, 1);
    const int x = usable.x + (usable.w - w) / 2;
    const int y = usable.y + TITLE_BAR + std::max(0, (usable.h - TITLE_BAR - FRAME - h) / 2);
    return {x, y, w, h};
}

std::optional<Rect> Checked(const Rect& stored, const std::vector<Rect>& usable, int minW, int minH, std::string& why) {
    if (stored.w < minW || stored.h < minH) {
        why = "the stored window " + Text(stored) + " is smaller than " + std::to_string(minW) + "x" + std::to_string(minH);
        return std::nullopt;
    }
    for (const Rect& area : usable) {
        // The first display holding the top edge decides, also when the window is too large for
        // it; later ones are not tried. `why` is written only on refusal.
        if (!TopEdgeOn(stored, area)) continue;
        if (stored.w > area.w || stored.h > area.h) {
            why = "the stored window " + Text(stored) + " is larger than its display's " + std::to_string(area.w) + "x" +
                  std::to_string(area.h);
            return std::nullopt;
        }
        return stored;
    }
    why = "the stored window " + Text(stored) + " is off every display";
    return std::nullopt;
}

std::optional<Rect> Stored() {
    int values[4] = {};
    const char* const keys[4] = {KEY_X, KEY_Y, KEY_W, KEY_H};
    for (int i = 0; i < 4; ++i) {
        // All four numbers are needed; one missing counts as nothing stored, without a warning.
        if (!SettingsStore::HasKey(keys[i])) return std::nullopt;
        // A text where a number belongs reads as the sentinel.
        values[i] = SettingsStore::GetInt(keys[i], std::numeric_limits<int>::min());
        if (values[i] == std::numeric_limits<int>::min()) {
            Log::Warning(std::string("Window: the stored ") + keys[i] + " is not a whole number; it opens as the first time");
            return std::nullopt;
        }
    }
    return Rect{values[0], values[1], values[2], values[3]};
}

void Store(const Rect& window) {
    SettingsStore::SetInt(KEY_X, window.x);
    SettingsStore::SetInt(KEY_Y, window.y);
    SettingsStore::SetInt(KEY_W, window.w);
    SettingsStore::SetInt(KEY_H, window.h);
    SettingsStore::Save();
}

}  // namespace WindowPlace
