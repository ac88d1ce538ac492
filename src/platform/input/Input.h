#pragma once
#include <string>

#include "platform/core/Math.h"

/// Phase of a touch within one frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger as seen this frame. Positions are screen pixels, y down from the top-left.
struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;  ///< Since the previous frame.
    float deltaTime = 0; ///< Seconds since the previous frame.
    TouchPhase phase = TouchPhase::Began;
};

/// Keys the game reads.
enum class KeyCode {
    None, Escape, Return, Backspace, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Tab, Space, Up, Down, Left, Right, Alpha1, Alpha2, Alpha3
};

/// Per-frame input state. Backends and scripts feed events; BeginFrame turns them into the
/// state the game reads during the frame. At most one press or release of the pointer is taken
/// per frame, so a press and release that arrive together still give a Began and an Ended frame.
namespace Input {

// What the game reads.
/// Fingers on a touch screen (0 on a desktop, where the mouse stands in).
int touchCount();
Touch GetTouch(int index);
/// Left mouse button: pressed this frame, held, released this frame.
bool GetMouseButtonDown(int button);
bool GetMouseButton(int button);
bool GetMouseButtonUp(int button);
/// Pointer position in screen pixels (y down).
Vec2 mousePosition();
bool GetKeyDown(KeyCode key);
/// Removes a key press from this frame's state, so that later readers in the frame miss it;
/// true when the key was down.
bool TakeKeyDown(KeyCode key);
/// Text typed or pasted this frame (UTF-8), for input fields.
const std::string& inputString();
/// While on, letter, digit and space keys are not reported by GetKeyDown: a focused text field
/// takes the typing, so a name with an "x" or a "1" in it does not also press the game's X or 1
/// key. Set by the UI every frame.
void SetTextCapture(bool on);
/// Whether the last pointer events came from a real touch screen.
bool touchSupported();

// What backends and scripts feed.
void FeedPointerDown(Vec2 screen);
void FeedPointerMove(Vec2 screen);
void FeedPointerUp(Vec2 screen);
void FeedFingerDown(int finger, Vec2 screen);
void FeedFingerMove(int finger, Vec2 screen);
void FeedFingerUp(int finger, Vec2 screen);
void FeedKeyDown(KeyCode key);
void FeedText(const std::string& utf8);
/// Turns the queued events into this frame's state; `deltaTime` real seconds.
void BeginFrame(float deltaTime);
/// Ends a press still held, as a phone cancels its touches when the app leaves the foreground:
/// the pointer and the finger are released where they last were, read by the next frame.
void ReleaseHeld();
/// Drops all state and queued events.
void Reset();
/// A key name as scripts write it ("Escape", "T", ...) to its code; None when unknown.
KeyCode KeyFromName(const std::string& name);

}  // namespace Input
