#pragma once
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/render/Sprite.h"

class GameObject;
class SpriteRenderer;
class TextMesh;

/// The clock of the timed mode: seconds left, shown as a number and a bar, one second off per
/// tick (the first tick 2 s after a start or a resume, then every second). Time bonuses add to
/// it, up to maxTime; when it has run out the game ends without the revive offer.
class TimeCount : public Component {
public:
    /// The live clock; a second clock destroys its own object.
    static TimeCount* instance;
    /// The clock's display; hidden until the clock is started.
    GameObject* frame = nullptr;
    /// Seconds left as a plain number ("120").
    TextMesh* txtTime = nullptr;
    /// The gained-seconds label, made under `frame` for each bonus that arrives.
    Prefab addTime;
    /// The time bar; the clock sets its drawn size (the sprite is 9-sliced).
    SpriteRenderer* sprRender = nullptr;
    /// Seconds left; a whole number in play.
    float countTimeLeft = 0;
    /// Seconds a new game starts with, and the cap.
    static constexpr float MAX_SECONDS = 120;
    /// The cap and the full length of the bar, seconds; new games start at it too.
    float maxTime = MAX_SECONDS;
    /// Ticks below 10 s since the last warning sound.
    int countPlaySound = 0;
    /// Frame-local x of the bar's left end; the bar grows to the right from it.
    float barLeft = 0;
    /// The bar's picture while time is plenty and in the last seconds (either may be empty).
    SpritePtr barSprite, barLowSprite;
    /// Colour of the seconds while time is plenty and in the last seconds.
    Color timeColor = Color::White(), lowColor = Color::White();
    /// Seconds at and below which the bar and the seconds turn to their warning look.
    static constexpr float LOW_SECONDS = 10;

    /// Full size of the bar, world units.
    static constexpr float BAR_WIDTH = 2.52f, BAR_HEIGHT = 0.32f;
    /// Seconds to the first tick after a start or a resume, and between ticks.
    static constexpr float FIRST_TICK = 2.0f, TICK = 1.0f;
    /// Seconds from running out to the end of the game.
    static constexpr float END_DELAY = 1.0f;
    /// Where the gained-seconds label appears inside `frame`, and the local y it rises to.
    static constexpr float LABEL_X = 1.35f, LABEL_Y = 0.05f, LABEL_Z = -0.2f, LABEL_TOP = 0.52f;

    void Awake() override;
    ~TimeCount() override;

    /// Shows (`isActive`) or hides the display with `countTimeLeft` on it, and cancels any tick;
    /// when showing, also sets the seconds, sizes the bar and starts the ticks.
    void SetActive(bool isActive, float countTimeLeft);
    /// One tick: a second off, its sound, the bonuses counted down; at 0 the time is up.
    void StepTime();
    /// true: the ticks stop. false: stopped ticks start again (first after 2 s); running ticks
    /// are left alone, so there is never more than one tick timer. Does nothing to a clock that
    /// was never started, has run out or was stopped by the end of the game.
    void PauseTime(bool isPause);
    /// The end of the game: the ticks stop for good; only a new start runs the clock again.
    void StopTime();
    /// A bonus has arrived: the label "n" rises, then (unless the game is over) the seconds are
    /// added, capped at maxTime.
    void AddTime(int addTime);

    /// The tick timer is running.
    bool IsRunning() const { return state == State::Running; }
    /// Width the bar is drawn at now, world units.
    float BarWidth() const;
    /// What the clock is doing, for the dump: hidden, running, paused, runOut or stopped.
    const char* StateName() const;

private:
    enum class State { Hidden, Running, Paused, RunOut, Stopped };
    State state = State::Hidden;

    /// Arriving seconds are added: the game is not over, or only the end banner shows.
    bool TakesTime() const;
    void StartTicks();
    void ShowTime();
    void TimeUp();
};
