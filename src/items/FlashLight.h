#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Transform;

/// The light sweep: every 15 s (first after 4 s) a light crosses the board from the upper left to
/// the lower right, drawn only inside the masks of the occupied cells, so it glints over jewels.
class FlashLight : public Component {
public:
    /// The light object it moves (its own transform unless set).
    Transform* mTransform = nullptr;

    /// Where each sweep ends, world units.
    static constexpr Vec3 END_POINT{4.42f, -3.66f, -1.1f};
    /// Where the light waits between sweeps, world units.
    static constexpr Vec3 REST_POINT{-4.72f, 5.48f, -1.1f};

    void Awake() override;
    void Start() override;

    /// One sweep: the occupied cells' masks on, a 4 s move to END_POINT, then back to
    /// REST_POINT with every mask off.
    void LaunchProjectile();
};
