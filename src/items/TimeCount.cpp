/*
 * Runs the timed mode's countdown as a small state machine around one repeating timer. Showing the
 * clock loads the seconds and starts the timer; a tick takes one second off, redraws the number
 * and bar, plays any sound due and has the board check its time bonuses. A tick that finds no time
 * left ends the game through Manager. Pausing, stopping and running out cancel the timer and
 * record a state, which decides whether ticks may resume and whether a late bonus still counts.
 */
#include "items/TimeCount.h"

#include <algorithm>
#include <string>

#include "audio/SoundManager.h"
#include "board/Cells.h"
#include "board/Data.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/SingleInstance.h"
#include "platform/render/Renderer.h"
#include "platform/time/Shortcuts.h"
#include "platform/time/TweenEngine.h"
#include "play/Manager.h"

TimeCount* TimeCount::instance = nullptr;

namespace {
/// Volume of the tick and warning sounds.
constexpr float TICK_VOLUME = 0.3f;
/// Seconds at and below which the warning sound replaces the tick.
constexpr int WARNING_FROM = 10;
/// Ticks between two warning sounds below 10 s.
constexpr int WARNING_EVERY = 4;
}  // namespace

void TimeCount::Awake() { ClaimSingleInstance(instance, this); }

TimeCount::~TimeCount() { ReleaseSingleInstance(instance, this); }

void TimeCount::SetActive(bool isActive, float seconds) {
    if (frame) frame->SetActive(isActive);
    CancelInvoke();
    if (!isActive) {
        // Hiding changes only the text: countTimeLeft keeps its old value, and PauseTime(false)
        // cannot wake a hidden clock.
        state = State::Hidden;
        if (txtTime) txtTime->text = std::to_string(static_cast<int>(seconds));
        return;
    }
    countTimeLeft = std::clamp(seconds, 0.0f, maxTime);
    if (countTimeLeft != seconds) Log::Warning("TimeCount: " + std::to_string(seconds) + " s is outside 0 … 120; clamped");
    countPlaySound = 0;
    StartTicks();
    ShowTime();
}

void TimeCount::StartTicks() {
    // Cancelling first keeps a single timer; with two, the seconds would drop twice as fast.
    CancelInvoke();
    state = State::Running;
    Ref<TimeCount> self(this);
    InvokeRepeating([self] {
        if (self) self->StepTime();
    }, FIRST_TICK, TICK);
}

void TimeCount::ShowTime() {
    const bool low = countTimeLeft <= LOW_SECONDS;
    if (txtTime) {
        txtTime->text = std::to_string(static_cast<int>(countTimeLeft));
        txtTime->color = low ? lowColor : timeColor;
    }
    if (!sprRender) return;
    if (barSprite && barLowSprite) sprRender->sprite = low ? barLowSprite : barSprite;
    const float width = BarWidth();
    sprRender->size = {width, BAR_HEIGHT};
    // The bar keeps its left end: its centre moves with its width.
    Vec3 at = sprRender->transform().localPosition;
    // With 60 of 120 seconds left the width is 1.26, so the centre lies 0.63 right of barLeft.
    at.x = barLeft + width * 0.5f;
    sprRender->transform().localPosition = at;
    sprRender->SetEnabled(width > 0);
}

float TimeCount::BarWidth() const {
    return maxTime > 0 ? std::clamp(countTimeLeft / maxTime, 0.0f, 1.0f) * BAR_WIDTH : 0.0f;
}

void TimeCount::StepTime() {
    // Tested before the subtraction, so 0 stays on display for one whole tick: from 1, this tick
    // shows 0 and the next ends the game. A bonus landing in between lifts the seconds above 0 and
    // the clock runs on.
    if (countTimeLeft <= 0) {
        TimeUp();
        return;
    }
    countTimeLeft -= 1;
    ShowTime();
    const int t = static_cast<int>(countTimeLeft);
    // Counting down from above 10, the warning sounds at 10, 6 and 2: the counter restarts at 10
    // and reaches 4 at 6 and again at 2. The other seconds below 10 are silent.
    if (t > WARNING_FROM) {
        SoundManager::PlaySound("ReliveCountdown", TICK_VOLUME);
    } else if (t == WARNING_FROM) {
        SoundManager::PlaySound("Countdown", TICK_VOLUME);
        countPlaySound = 0;
    } else if (++countPlaySound == WARNING_EVERY) {
        SoundManager::PlaySound("Countdown", TICK_VOLUME);
        countPlaySound = 0;
    }
    if (Cells::instance) Cells::instance->CheckAddTime();
}

void TimeCount::TimeUp() {
    CancelInvoke();
    // Set before the game is ended, so that TakesTime still accepts a bonus that lands once the
    // game is flagged over.
    state = State::RunOut;
    if (Manager* manager = Manager::instance) manager->EndWithBanner();
}

void TimeCount::PauseTime(bool isPause) {
    if (isPause) {
        if (state != State::Running) return;
        CancelInvoke();
        state = State::Paused;
        return;
    }
    // Resuming waits the full FIRST_TICK again; the part of a second already elapsed at the pause
    // is not kept.
    if (state == State::Paused) StartTicks();
}

void TimeCount::StopTime() {
    if (state == State::Hidden) return;
    CancelInvoke();
    state = State::Stopped;
}

void TimeCount::AddTime(int seconds) {
    if (!frame || !addTime) {
        Log::Warning("TimeCount: no display for the gained-seconds label; " + std::to_string(seconds) + " s added at once");
        if (TakesTime()) {
            countTimeLeft = std::min(countTimeLeft + static_cast<float>(seconds), maxTime);
            ShowTime();
        }
        return;
    }
    GameObject* label = Instantiate(addTime, frame);
    label->transform.localPosition = {LABEL_X, LABEL_Y, LABEL_Z};
    // The label's own text is the bare number; the template draws its "+" beside it.
    if (auto* text = label->GetComponent<TextMesh>()) text->text = std::to_string(seconds);
    Ref<TimeCount> self(this);
    Ref<GameObject> labelRef(label);
    // The seconds count only when the label lands, half a second later, so the state is judged
    // then: 118 plus 5 gives 120. Clock and label are held by Ref because either may be destroyed
    // meanwhile.
    DOLocalMoveY(label->transform, LABEL_TOP, 0.5f)->SetEase(Ease::OutBounce)->OnComplete([self, labelRef, seconds] {
        if (self && self->TakesTime()) {
            self->countTimeLeft = std::min(self->countTimeLeft + static_cast<float>(seconds), self->maxTime);
            self->ShowTime();
        }
        if (labelRef) Destroy(labelRef.Get());
    });
}

bool TimeCount::TakesTime() const {
    // Run out, the end banner shows and the game is flagged over already, yet the display still
    // takes the time; once the end has run the clock is stopped and takes none.
    return !Data::isGameOver || state == State::RunOut;
}

const char* TimeCount::StateName() const {
    switch (state) {
        case State::Hidden: return "hidden";
        case State::Running: return "running";
        case State::Paused: return "paused";
        case State::RunOut: return "runOut";
        case State::Stopped: return "stopped";
    }
    return "hidden";
}
