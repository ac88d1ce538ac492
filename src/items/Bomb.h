#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class GameObject;
class SkeletonAnimation;
class TextMesh;

/// A bomb standing on an occupied cell of the bomb mode, counting the placements left before it
/// explodes. Made and removed by PoolsBomb.
class Bomb : public Component {
public:
    /// The count label, a child object; shown while the bomb is armed.
    TextMesh* txtCount = nullptr;
    /// The warning shake is running.
    bool isShake = false;
    /// Local position remembered when placed; the shake returns to it.
    Vec3 localPos;
    /// The template's own idle animation; no game logic drives it (may be empty).
    SkeletonAnimation* skeletonAnimation = nullptr;
    /// A halo shown while few placements are left (may be empty).
    GameObject* warning = nullptr;
    /// Placements left; shown by txtCount.
    int Count = 0;
    /// Row of the bomb's cell.
    int IBomb = 0;
    /// Column of the bomb's cell.
    int JBomb = 0;
    /// The bomb's cell has been cleared: defused, no longer counts down, waiting to be removed.
    bool IsEat = false;

    void Awake() override;

    /// Shows the count, moves to the world `position`, takes cell (i, j), arms (IsEat false) and
    /// remembers the resulting local position.
    void SetTranform(Vec3 position, int i, int j);
    /// Count = count, shown.
    void SetCount(int count);
    /// Counts at and below which the count turns red and the halo shows.
    static constexpr int WARNING_COUNT = 3;
    /// Shows the current Count, red with the halo once it is WARNING_COUNT or less.
    void SetTxtCount();
    /// The bomb stands on cell (i, j).
    bool CheckVisible(int i, int j) const;
    /// State 2 explodes the bomb: the "Explosive" effect, then every bomb is removed. Other values do nothing.
    void SetState(int state);
    /// Starts the warning shake: a bouncing lift of 0.05 … 0.08 over 0.5 … 0.8 s, back and forth.
    void Shake();
    /// Stops the warning shake and puts the bomb back at localPos; nothing when not shaking.
    void Idle();
};
