/*
 * Advances a real and a scaled clock once per BeginFrame; the getters return the values it left
 * until the next frame.
 */
#include "platform/core/Time.h"

#include <algorithm>

namespace Time {
namespace {
float delta = 0, unscaledDelta = 0, scale = 1;
double scaledNow = 0, realNow = 0;
long frames = 0;
int targetFps = 60;
}  // namespace

float deltaTime() { return delta; }
float unscaledDeltaTime() { return unscaledDelta; }
double time() { return scaledNow; }
double realtimeSinceStartup() { return realNow; }
long frameCount() { return frames; }
float timeScale() { return scale; }
void SetTimeScale(float s) { scale = std::max(0.0f, s); }
int targetFrameRate() { return targetFps; }
void SetTargetFrameRate(int fps) { targetFps = fps; }

void BeginFrame(float realSeconds) {
    // A 0.25 s stall counts as 0.1; at scale 0.5 the scaled clock then moves 0.05.
    unscaledDelta = std::clamp(realSeconds, 0.0f, MAX_FRAME);
    delta = unscaledDelta * scale;
    scaledNow += delta;
    realNow += unscaledDelta;
    ++frames;
}

// The target frame rate is left as it was set.
void Reset() {
    delta = unscaledDelta = 0;
    scale = 1;
    scaledNow = realNow = 0;
    frames = 0;
}

}  // namespace Time
