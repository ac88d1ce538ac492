#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

/// The play scene's shared sprites, reachable through the current instance.
/// Assigned by the scene, never changed by code.
class MyResources : public Component {
public:
    /// The registry of the current scene; nullptr when none is live.
    static MyResources* instance;

    /// Face of the end-of-game cell cover in the bomb mode.
    SpritePtr spriteCellBomb;
    /// The empty-cell face.
    SpritePtr spriteNet;
    /// Face of the end-of-game cell cover in the timed mode.
    SpritePtr spriteCellTime;
    /// Jewel faces by jewel sprite id 0 … 5.
    std::vector<SpritePtr> spriteCellFront;
    /// End banners: 0 no move left, 1 time up, 2 bomb exploded.
    std::vector<SpritePtr> endsName;

    void Awake() override;
    ~MyResources() override;
};
