#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Transform;

/// A flying rocket: leaves its rocket's cell in one direction and clears the occupied cells it
/// passes over, to the edge of the board. Made and removed by PoolsRocket.
class RocketFly : public Component {
public:
    /// Board index (row or column) under the rocket in the current frame.
    int PCurrent = 0;
    /// Last index at which it cleared a cell.
    int PPre = 0;
    /// Its own transform, taken when the object is made.
    Transform* mTransform = nullptr;
    /// Row of the cell it started from.
    int IRocket = 0;
    /// Column of the cell it started from.
    int JRocket = 0;
    /// Direction: 0 up, 1 left, 2 down, 3 right.
    int ZRocket = 0;

    void Awake() override;

    /// Moves to the world `position` at the board's item scale, takes start cell (i, j) and
    /// direction z, and turns by z × 90° (the template points up).
    void SetTranform(Vec3 position, int i, int j, int z);
    /// Flies `time` seconds in direction ZRocket to beyond the board's edge, clearing cells each
    /// frame, then lands (PoolsRocket.PoolObject(this)).
    void Fly(float time);
    /// The per-frame clearing step: the cell under the rocket is cleared once, when reached.
    void ClearCells();
};
