#pragma once
#include "platform/core/Math.h"
#include "platform/time/Tween.h"

class SpriteRenderer;
class Graphic;
class RectTransform;
class TextMesh;

// Tweens of drawables and UI placement, bound to their component: they die with it.

/// Alpha of a sprite renderer's colour.
TweenPtr DOFade(SpriteRenderer* renderer, float alpha, float seconds);
/// Alpha of a UI element's colour (images, texts).
TweenPtr DOFade(Graphic* graphic, float alpha, float seconds);
/// Alpha of world text.
TweenPtr DOFade(TextMesh* text, float alpha, float seconds);
/// Whole colour of a sprite renderer.
TweenPtr DOColor(SpriteRenderer* renderer, Color color, float seconds);
/// Whole colour of a UI element.
TweenPtr DOColor(Graphic* graphic, Color color, float seconds);
/// Anchored position of a UI element, canvas units.
TweenPtr DOAnchorPos(RectTransform* rect, Vec2 position, float seconds);
