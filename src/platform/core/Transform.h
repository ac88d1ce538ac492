#pragma once
#include "platform/core/Math.h"

class GameObject;

/// 2D affine placement with a depth: world = parent ∘ translate(local) ∘ rotateZ ∘ scale.
struct Affine {
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1;  ///< Linear part (columns are the x and y axes).
    float tx = 0, ty = 0;                       ///< Translation in world units.
    float z = 0;                                ///< Depth: parent depth plus local depth.
    Vec2 Apply(Vec2 p) const { return {m00 * p.x + m01 * p.y + tx, m10 * p.x + m11 * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {m00 * v.x + m01 * v.y, m10 * v.x + m11 * v.y}; }
    Affine operator*(const Affine& o) const;
    Affine Inverse() const;
    static Affine Make(Vec3 translation, float rotationDegrees, Vec3 scale);
};

/// Position, scale and z rotation of a game object relative to its parent.
class Transform {
public:
    explicit Transform(GameObject& owner) : gameObject(owner) {}

    GameObject& gameObject;             ///< The object this transform places.
    Vec3 localPosition;                 ///< Relative to the parent, in world units (UI: reference units).
    Vec3 localScale = Vec3::One();      ///< Relative to the parent.
    float localRotation = 0;            ///< Degrees about z, counter-clockwise.

    /// World placement matrix (recomputed on each call; hierarchies are shallow).
    Affine WorldMatrix() const;
    Vec3 position() const;
    void SetPosition(Vec3 world);
    /// World rotation about z in degrees.
    float rotation() const;
    void SetRotation(float worldDegrees);
    /// Product of the scales up the hierarchy.
    Vec3 lossyScale() const;
    /// This transform and every parent's sit at the origin, unturned and unscaled: local values
    /// are then world values.
    bool AtOrigin() const;

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    Transform* parent() const;
    /// Moves the object under another parent (nullptr: to the scene root). Keeps the world
    /// placement when worldPositionStays, else keeps the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
};
