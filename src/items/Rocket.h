#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/time/Tween.h"

/// A rocket standing on an occupied cell; when its cell is cleared it fires four flying rockets
/// along its row and column. Made, fired and removed by PoolsRocket.
class Rocket : public Component {
public:
    /// The warning spin is running.
    bool isShake = false;
    /// Row of the rocket's cell.
    int IRocket = 0;
    /// Column of the rocket's cell.
    int JRocket = 0;

    /// Moves to the world `position`, grows to the board's item scale in 0.5 s (out-back) and
    /// takes cell (i, j).
    void SetTranform(Vec3 position, int i, int j);
    /// The rocket stands on cell (i, j).
    bool CheckVisible(int i, int j) const;
    /// Fires the rocket after 0.1 s × |delta| (at once for 0).
    void SetInvisible(int delta);
    /// Starts the warning spin: a full turn in 2 s, back and forth without end.
    void Shake();
    /// Stops the warning spin and turns the rocket back to 0°; nothing when not spinning.
    void Idle();

private:
    /// The running spin, so that stopping it leaves the appearance tween alone.
    TweenPtr spin;
};
