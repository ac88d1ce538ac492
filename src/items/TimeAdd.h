#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class TextMesh;

/// A time bonus of the timed mode standing on an occupied cell: worth Count seconds, counting
/// down with the clock; clearing its cell sends it flying to the clock. Made and removed by PoolAddTime.
class TimeAdd : public Component {
public:
    /// The seconds label, a child object.
    TextMesh* txtCount = nullptr;
    /// The warning wobble is running.
    bool isShake = false;
    /// Seconds the bonus is worth now.
    int Count = 0;
    /// Row of the bonus's cell.
    int IAddTime = 0;
    /// Column of the bonus's cell.
    int JAddTime = 0;
    /// The bonus's cell has been cleared: no longer counts down, on its way to the clock.
    bool IsEat = false;

    /// World point the bonus flies to: the clock.
    static constexpr Vec3 CLOCK_POINT{-2.1f, -3.0f, -5.0f};

    void Awake() override;

    /// Shows the label, moves to the world `position`, takes cell (i, j), IsEat false.
    void SetTranform(Vec3 position, int i, int j);
    /// Count = count, shown.
    void SetCount(int count);
    /// Shows the current Count.
    void SetTxtCount();
    /// The bonus stands on cell (i, j).
    bool CheckVisible(int i, int j) const;
    /// The flight to the clock: up 0.5 in 0.5 s (out-bounce), a 0.2 s pause, then to CLOCK_POINT at
    /// 0.1 s per unit of distance; on arrival it is returned to its pool.
    void Fly();
    /// Starts the warning wobble: to 30° in 0.5 s, back and forth without end.
    void Shake();
    /// Stops the wobble and turns back to 0°; nothing when not wobbling.
    void Idle();
};
