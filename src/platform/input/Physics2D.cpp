/*
 * Picks the front-most box under a point by walking a shared list of colliders, which the
 * constructor and destructor keep up to date, and testing the point in each box's local space.
 */
#include "platform/input/Physics2D.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/InstanceList.h"

BoxCollider2D::BoxCollider2D() { InstanceList<BoxCollider2D>::Add(this, instanceSlot); }
BoxCollider2D::~BoxCollider2D() { InstanceList<BoxCollider2D>::Remove(instanceSlot); }
const std::vector<BoxCollider2D*>& BoxCollider2D::All() { return InstanceList<BoxCollider2D>::All(); }

bool BoxCollider2D::OverlapPoint(Vec2 world) const {
    const Vec3 local = transform().InverseTransformPoint({world.x, world.y, 0});
    const float dx = local.x - offset.x, dy = local.y - offset.y;
    // Edges count as inside: with size 2 and no offset, a local x of exactly 1 is a hit.
    return std::abs(dx) <= size.x / 2 && std::abs(dy) <= size.y / 2;
}

namespace Physics2D {
BoxCollider2D* OverlapPoint(Vec2 world, int layerMask) {
    BoxCollider2D* best = nullptr;
    float bestZ = 0;
    for (BoxCollider2D* c : BoxCollider2D::All()) {
        if (!c->isActiveAndEnabled()) continue;
        if (!(layerMask & LayerBit(c->gameObject().layer))) continue;
        if (!c->OverlapPoint(world)) continue;
        const float z = c->transform().position().z;
        // The first hit is taken whatever its z, so the initial bestZ never matters; on equal z
        // the later list entry wins.
        if (!best || z <= bestZ) {
            best = c;
            bestZ = z;
        }
    }
    return best;
}
}  // namespace Physics2D
