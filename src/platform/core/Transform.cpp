#include "platform/core/Transform.h"

#include <cmath>

#include "platform/core/GameObject.h"

Affine Affine::operator*(const Affine& o) const {
    Affine r;
    r.m00 = m00 * o.m00 + m01 * o.m10;
    r.m01 = m00 * o.m01 + m01 * o.m11;
    r.m10 = m10 * o.m00 + m11 * o.m10;
    r.m11 = m10 * o.m01 + m11 * o.m11;
    r.tx = m00 * o.tx + m01 * o.ty + tx;
    r.ty = m10 * o.tx + m11 * o.ty + ty;
    r.z = z + o.z;
    return r;
}

Affine Affine::Inverse() const {
    Affine r;
    const float det = m00 * m11 - m01 * m10;
    if (std::fabs(det) < 1e-12f) {
        r.tx = -tx;
        r.ty = -ty;
        r.z = -z;
        return r;
    }
    const float inv = 1.0f / det;
    r.m00 = m11 * inv;
    r.m01 = -m01 * inv;
    r.m10 = -m10 * inv;
    r.m11 = m00 * inv;
    r.tx = -(r.m00 * tx + r.m01 * ty);
    r.ty = -(r.m10 * tx + r.m11 * ty);
    r.z = -z;
    return r;
}

Affine Affine::Make(Vec3 t, float degrees, Vec3 s) {
    // Most objects are not turned: cos 0 and sin 0 are exactly 1 and 0, so skipping the calls
    // changes no result.
    const float rad = degrees * Mathf::Deg2Rad;
    const float c = degrees == 0 ? 1.0f : std::cos(rad), sn = degrees == 0 ? 0.0f : std::sin(rad);
    Affine a;
    a.m00 = c * s.x;
    a.m01 = -sn * s.y;
    a.m10 = sn * s.x;
    a.m11 = c * s.y;
    a.tx = t.x;
    a.ty = t.y;
    a.z = t.z;
    return a;
}

namespace {
Affine LocalMatrix(const Transform& t) { return Affine::Make(t.localPosition, t.localRotation, t.localScale); }
}  // namespace

Affine Transform::WorldMatrix() const {
    // parent ∘ local, root first: the chain is gathered once, without a call per level. A
    // deeper chain than the buffer starts from its top part's own world matrix.
    constexpr int ROOM = 16;
    const Transform* chain[ROOM];
    int n = 0;
    const Transform* t = this;
    for (; t && n < ROOM; t = t->parent()) chain[n++] = t;
    Affine world = t ? t->WorldMatrix() * LocalMatrix(*chain[n - 1]) : LocalMatrix(*chain[n - 1]);
    for (int i = n - 2; i >= 0; --i) world = world * LocalMatrix(*chain[i]);
    return world;
}

Vec3 Transform::position() const {
    // The local position placed by the parent: the translation of parent ∘ local, without the
    // local rotation and scale it does not depend on.
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
    // Under parents at the origin (a pool, a scene root) the world position is the local one;
    // the inverse would give the same values (a -0 may come out as +0).
    const Transform* p = parent();
    localPosition = p && !p->AtOrigin() ? p->InverseTransformPoint(world) : world;
}

bool Transform::AtOrigin() const {
    for (const Transform* t = this; t; t = t->parent())
        if (!(t->localPosition == Vec3{}) || t->localRotation != 0 || !(t->localScale == Vec3::One())) return false;
    return true;
}

float Transform::rotation() const {
    float r = localRotation;
    for (Transform* p = parent(); p; p = p->parent()) r += p->localRotation;
    return r;
}

void Transform::SetRotation(float worldDegrees) {
    localRotation = worldDegrees - (parent() ? parent()->rotation() : 0.0f);
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale;
    for (Transform* p = parent(); p; p = p->parent()) {
        s.x *= p->localScale.x;
        s.y *= p->localScale.y;
        s.z *= p->localScale.z;
    }
    return s;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    const Affine w = WorldMatrix();
    const Vec2 p = w.Apply(local.xy());
    return {p.x, p.y, w.z + local.z};
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Affine w = WorldMatrix();
    const Vec2 p = w.Inverse().Apply(world.xy());
    return {p.x, p.y, world.z - w.z};
}

Transform* Transform::parent() const {
    GameObject* p = gameObject.parent();
    return p ? &p->transform : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    gameObject.SetParent(newParent ? &newParent->gameObject : nullptr, worldPositionStays);
}

int Transform::childCount() const { return static_cast<int>(gameObject.children().size()); }

Transform* Transform::GetChild(int index) const {
    const auto& kids = gameObject.children();
    if (index < 0 || index >= static_cast<int>(kids.size())) return nullptr;
    return &kids[static_cast<size_t>(index)]->transform;
}
