#pragma once
#include <cstddef>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/InstanceList.h"
#include "platform/core/Math.h"
#include "platform/core/Slab.h"
#include "platform/render/DrawContext.h"

/// Whether a world drawable is clipped to the enabled sprite masks.
enum class MaskInteraction { None, VisibleInsideMask };

class Renderer;

/// One entry of the frame's depth sort: a renderer, or one part of a renderer of several, with
/// the world placement it is drawn at (worked out once for sorting and drawing).
struct DrawItem {
    Renderer* renderer;
    std::size_t part;  ///< Which part of the renderer (0 for a renderer of one).
    Affine world;      ///< World placement; its z is the depth.
    int sortingOrder;
};

/// A drawable in world space. Drawn back to front: larger world z first (smaller z is in front),
/// then by sortingOrder, ties in creation order (parts of one renderer in their own order).
class Renderer : public Component {
public:
    /// Inline: effects make renderers by the dozen in one frame.
    Renderer() { InstanceList<Renderer>::Add(this, instanceSlot); }
    ~Renderer() override;

    Color color = Color::White();                     ///< Tint; alpha fades.
    int sortingOrder = 0;                             ///< Breaks ties of equal z; higher in front.
    MaskInteraction maskInteraction = MaskInteraction::None;

    /// Adds what it draws this frame to the depth sort: itself at its object's placement unless
    /// fully transparent. A renderer of several parts adds each visible part with its own
    /// placement, depth and order.
    virtual void CollectDrawItems(std::vector<DrawItem>& out);
    /// Draws one of the items it added, at the item's placement, through the context's world mapping.
    virtual void Draw(DrawContext& context, const DrawItem& item) = 0;

    /// Every live renderer in creation order (owned by their objects).
    static const std::vector<Renderer*>& All();
private:
    std::size_t instanceSlot = 0;  ///< Index in the list of every live one.
};

/// Draws a sprite at its object's transform.
class SpriteRenderer final : public Renderer {
public:
    /// Provided, so that a new one is not zero-filled before its members' own initializers run.
    SpriteRenderer() {}
    SpritePtr sprite;         ///< Nothing is drawn without one.
    bool flipX = false, flipY = false;
    bool sliced = false;      ///< 9-slice the sprite to `size`.
    Vec2 size{1, 1};          ///< World size when sliced.

    void Draw(DrawContext& context, const DrawItem& item) override;
    /// Its destructor only leaves the list of renderers (done when it retires) and lets go of its sprite.
    bool ReclaimLater() const override { return true; }
    /// World-space bounds (axis-aligned) of the drawn sprite.
    Rect Bounds() const;
};

/// Draws several sprites placed relative to its object, each as its own item of the depth sort:
/// a part sits among the other renderers exactly where a child object at its local placement
/// with a SpriteRenderer of its sorting order would, without the objects. Parts of equal depth
/// and order are drawn in list order; the renderer's colour tints every part.
class SpritePartsRenderer : public Renderer {
public:
    struct Part {
        SpritePtr sprite;               ///< Nothing is drawn without one.
        Vec3 localPosition;             ///< Relative to the object; z adds to its depth.
        float localRotation = 0;        ///< Degrees about z.
        Vec3 localScale = Vec3::One();
        Color color = Color::White();   ///< Times the renderer's colour; alpha fades.
        int sortingOrder = 0;
    };
    SlabVector<Part> parts;

    void CollectDrawItems(std::vector<DrawItem>& out) override;
    void Draw(DrawContext& context, const DrawItem& item) override;
    /// Its destructor only leaves the list of renderers and lets go of its parts, so its freeing
    /// may wait; answered for this class itself only, since a subclass may hold more.
    bool ReclaimLater() const override;

private:
    Color TintOf(const Part& part) const;
};

/// Drawables with VisibleInsideMask show only inside the bounds of enabled masks.
class SpriteMask : public Component {
public:
    SpriteMask();
    ~SpriteMask() override;
    SpritePtr sprite;  ///< Its bounds are the mask's shape (axis-aligned rectangle).
    /// Bounds in world units.
    Rect Bounds() const;
    static const std::vector<SpriteMask*>& All();
private:
    std::size_t instanceSlot = 0;  ///< Index in the list of every live one.
};

/// Text in world space at its object's transform.
class TextMesh : public Renderer {
public:
    std::string text;
    float size = 0.5f;                          ///< Line height, world units.
    TextAnchor anchor = TextAnchor::MiddleCenter;
    bool bold = true;
    /// Above 0: a text wider than this (world units) shrinks to this width, keeping its anchor.
    float maxWidth = 0;
    void Draw(DrawContext& context, const DrawItem& item) override;
};
