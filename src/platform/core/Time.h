#pragma once

/// The game clock, supplied by the frame loop (libraries never read a real clock).
/// Scaled time drives Update-based motion and timers; real time drives game-step delays.
namespace Time {

/// Scaled seconds of the current frame.
float deltaTime();
/// Real seconds of the current frame (clamped against long stalls).
float unscaledDeltaTime();
/// Scaled seconds since start.
double time();
/// Real seconds since start.
double realtimeSinceStartup();
/// Frames begun since start.
long frameCount();
/// Multiplier from real to scaled time; 0 freezes scaled time.
float timeScale();
void SetTimeScale(float scale);
/// The frame rate the loop aims at; -1 means as fast as the display allows.
int targetFrameRate();
void SetTargetFrameRate(int fps);

/// Longest real frame the clock accepts, in seconds; longer stalls count as this much.
constexpr float MAX_FRAME = 0.1f;

/// Starts a frame of `realSeconds` (called by the frame loop only).
void BeginFrame(float realSeconds);
/// Back to zero time and frame 0 (tests).
void Reset();

}  // namespace Time
