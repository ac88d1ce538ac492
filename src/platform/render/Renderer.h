#pragma once
#include <cstddef>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/DrawContext.h"

/// Whether a world drawable is clipped to the enabled sprite masks.
enum class MaskInteraction { None, VisibleInsideMask };

/// A drawable in world space. Drawn back to front: larger world z first (smaller z is in front),
/// then by sortingOrder, ties in creation order.
class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;

    Color color = Color::White();                     ///< Tint; alpha fades.
    int sortingOrder = 0;                             ///< Breaks ties of equal z; higher in front.
    MaskInteraction maskInteraction = MaskInteraction::None;

    /// Draws through the context's world mapping.
    virtual void Draw(DrawContext& context) = 0;

    /// Every live renderer in creation order (owned by their objects).
    static const std::vector<Renderer*>& All();
private:
    std::size_t instanceSlot = 0;  ///< Index in the list of every live one.
};

/// Draws a sprite at its object's transform.
class SpriteRenderer : public Renderer {
public:
    SpritePtr sprite;         ///< Nothing is drawn without one.
    bool flipX = false, flipY = false;
    bool sliced = false;      ///< 9-slice the sprite to `size`.
    Vec2 size{1, 1};          ///< World size when sliced.

    void Draw(DrawContext& context) override;
    /// World-space bounds (axis-aligned) of the drawn sprite.
    Rect Bounds() const;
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
    void Draw(DrawContext& context) override;
};
