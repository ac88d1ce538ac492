#pragma once
#include <cstddef>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

/// A box that the point pick can hit, centred on its object (plus offset), turning and scaling with it.
class BoxCollider2D : public Component {
public:
    BoxCollider2D();
    ~BoxCollider2D() override;
    Vec2 size{1, 1};    ///< Local units.
    Vec2 offset;        ///< Local units.
    /// Whether a world point is inside.
    bool OverlapPoint(Vec2 world) const;
    static const std::vector<BoxCollider2D*>& All();
private:
    std::size_t instanceSlot = 0;  ///< Index in the list of every live one.
};

/// The 2D point pick with a layer mask.
namespace Physics2D {
/// Bit mask of a layer.
constexpr int LayerBit(int layer) { return 1 << layer; }
/// The front-most (smallest world z; newest on ties) active collider under a world point whose
/// object's layer is in the mask; nullptr when none.
BoxCollider2D* OverlapPoint(Vec2 world, int layerMask = -1);
}  // namespace Physics2D
