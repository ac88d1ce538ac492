/*
 * Buffers pointer, finger, key and text events as they are fed and turns them into state that
 * holds still for a frame. The Feed functions queue; BeginFrame, run once per frame, moves events
 * from the queues into the variables the getters read. Mouse and finger events may wait there for
 * later frames, whereas keys and text are handed over whole.
 */
#include "platform/input/Input.h"

#include <cctype>
#include <deque>
#include <vector>

namespace Input {
namespace {
enum class Kind { Down, Move, Up };
struct PointerEvent {
    Kind kind;
    Vec2 position;
};

// Mouse (also script-driven).
std::deque<PointerEvent> mouseQueue;
bool mouseHeld = false, mouseDown = false, mouseUp = false;
Vec2 mousePos;

// First finger of a touch screen.
std::deque<PointerEvent> fingerQueue;
// Finger being followed, or -1 for none. It changes as events are fed, so it can run ahead of
// touch, which follows the queue.
int activeFinger = -1;
bool fingerOn = false;
bool hasTouch = false;
bool touchScreenSeen = false;
Touch touch;
Vec2 lastFingerPos;

std::vector<KeyCode> keysQueued, keysThisFrame;
std::string textQueued, textThisFrame;
/// A text field takes the typing: letter keys are not reported as keys meanwhile.
bool capture = false;

/// Keys that also type a character into a text field.
bool IsTyping(KeyCode key) {
    // The ranges rely on KeyCode listing A to Z and Alpha1 to Alpha3 without gaps. Return,
    // Backspace and the arrows still get through during capture.
    return (key >= KeyCode::A && key <= KeyCode::Z) || key == KeyCode::Space || (key >= KeyCode::Alpha1 && key <= KeyCode::Alpha3);
}

// Takes queued events up to and including the first press or release.
template <class OnEvent>
void Drain(std::deque<PointerEvent>& queue, OnEvent&& on) {
    while (!queue.empty()) {
        PointerEvent e = queue.front();
        queue.pop_front();
        on(e);
        // Leaves the rest for the next frame: a queued Down, Move, Up gives the Down in one frame,
        // then Move and Up together in the next.
        if (e.kind != Kind::Move) break;
    }
}
}  // namespace

int touchCount() { return hasTouch ? 1 : 0; }
// Any other index, or no touch, gives a default Touch whose phase is Began, so check touchCount
// first.
Touch GetTouch(int index) { return index == 0 && hasTouch ? touch : Touch{}; }
bool GetMouseButtonDown(int button) { return button == 0 && mouseDown; }
bool GetMouseButton(int button) { return button == 0 && mouseHeld; }
bool GetMouseButtonUp(int button) { return button == 0 && mouseUp; }
Vec2 mousePosition() { return mousePos; }
bool touchSupported() { return touchScreenSeen; }

bool GetKeyDown(KeyCode key) {
    if (capture && IsTyping(key)) return false;
    for (KeyCode k : keysThisFrame)
        if (k == key) return true;
    return false;
}

bool TakeKeyDown(KeyCode key) {
    if (capture && IsTyping(key)) return false;  // the text field's typing, as for GetKeyDown
    const auto before = keysThisFrame.size();
    // Removes every copy, since a key queued twice in a frame is listed twice.
    std::erase(keysThisFrame, key);
    return keysThisFrame.size() != before;
}

const std::string& inputString() { return textThisFrame; }

void SetTextCapture(bool on) { capture = on; }

void FeedPointerDown(Vec2 p) { mouseQueue.push_back({Kind::Down, p}); }
void FeedPointerMove(Vec2 p) { mouseQueue.push_back({Kind::Move, p}); }
void FeedPointerUp(Vec2 p) { mouseQueue.push_back({Kind::Up, p}); }

void FeedFingerDown(int finger, Vec2 p) {
    touchScreenSeen = true;
    if (activeFinger >= 0 && activeFinger != finger) return;  // only the first finger counts
    activeFinger = finger;
    fingerQueue.push_back({Kind::Down, p});
}
void FeedFingerMove(int finger, Vec2 p) {
    if (finger == activeFinger) fingerQueue.push_back({Kind::Move, p});
}
void FeedFingerUp(int finger, Vec2 p) {
    if (finger != activeFinger) return;
    fingerQueue.push_back({Kind::Up, p});
    // Freed at once though the Up is still queued, so another finger's Down can line up behind it.
    activeFinger = -1;
}

void FeedKeyDown(KeyCode key) { keysQueued.push_back(key); }
void FeedText(const std::string& utf8) { textQueued += utf8; }

void BeginFrame(float deltaTime) {
    mouseDown = mouseUp = false;
    Drain(mouseQueue, [](const PointerEvent& e) {
        mousePos = e.position;
        if (e.kind == Kind::Down) {
            mouseDown = true;
            mouseHeld = true;
        } else if (e.kind == Kind::Up) {
            // A release with no press before it reports nothing.
            mouseUp = mouseHeld;
            mouseHeld = false;
        }
    });

    // The finger: Began / Moved / Stationary / Ended, then no touch.
    if (hasTouch && (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled)) hasTouch = false;
    bool began = false, ended = false, moved = false;
    // With nothing queued the finger stays here, so the delta is zero and the phase Stationary.
    Vec2 pos = lastFingerPos;
    Drain(fingerQueue, [&](const PointerEvent& e) {
        pos = e.position;
        if (e.kind == Kind::Down) began = true;
        else if (e.kind == Kind::Up) ended = true;
        else moved = true;
    });
    if (began) {
        hasTouch = true;
        // A press starts with a zero delta, so the jump from where the last touch ended does not
        // count as movement.
        touch = Touch{0, pos, {0, 0}, deltaTime, TouchPhase::Began};
    } else if (hasTouch) {
        touch.deltaPosition = pos - lastFingerPos;
        touch.position = pos;
        touch.deltaTime = deltaTime;
        // An end outranks movement, and moves that return to their start, such as (5,5) to (9,5)
        // and back, count as Stationary.
        touch.phase = ended ? TouchPhase::Ended : (moved && touch.deltaPosition != Vec2{0, 0}) ? TouchPhase::Moved
                                                                                             : TouchPhase::Stationary;
    }
    fingerOn = hasTouch;
    lastFingerPos = pos;

    keysThisFrame.swap(keysQueued);
    // After the swap the queue holds last frame's keys, which would come back next frame if kept.
    keysQueued.clear();
    textThisFrame.swap(textQueued);
    textQueued.clear();
}

void ReleaseHeld() {
    bool held = mouseHeld;
    Vec2 at = mousePos;
    // Replays the queue without consuming it to learn whether the button is still held at its end.
    // With Down, Up queued nothing is added; with only a Down, an Up follows at its position.
    for (const PointerEvent& e : mouseQueue) {
        at = e.position;
        if (e.kind != Kind::Move) held = e.kind == Kind::Down;
    }
    if (held) mouseQueue.push_back({Kind::Up, at});
    // activeFinger already reflects the queued events, so no replay is needed.
    if (activeFinger >= 0) FeedFingerUp(activeFinger, fingerQueue.empty() ? lastFingerPos : fingerQueue.back().position);
}

void Reset() {
    mouseQueue.clear();
    fingerQueue.clear();
    mouseHeld = mouseDown = mouseUp = false;
    mousePos = {};
    activeFinger = -1;
    fingerOn = hasTouch = touchScreenSeen = false;
    touch = {};
    lastFingerPos = {};
    keysQueued.clear();
    keysThisFrame.clear();
    textQueued.clear();
    textThisFrame.clear();
    capture = false;
}

KeyCode KeyFromName(const std::string& name) {
    std::string n;
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n == "escape" || n == "esc" || n == "back") return KeyCode::Escape;
    if (n == "return" || n == "enter") return KeyCode::Return;
    if (n == "backspace") return KeyCode::Backspace;
    if (n == "tab") return KeyCode::Tab;
    if (n == "space" || n == " ") return KeyCode::Space;
    if (n == "up" || n == "arrowup") return KeyCode::Up;
    if (n == "down" || n == "arrowdown") return KeyCode::Down;
    if (n == "left" || n == "arrowleft") return KeyCode::Left;
    if (n == "right" || n == "arrowright") return KeyCode::Right;
    // Counts on consecutive codes: '3' - '1' is 2, and Alpha1 + 2 is Alpha3. Other digits fall
    // through to None.
    if (n.size() == 1 && n[0] >= '1' && n[0] <= '3') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (n[0] - '1'));
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (n[0] - 'a'));
    return KeyCode::None;
}

}  // namespace Input
