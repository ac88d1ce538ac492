/*
 * Builds tweens that read and write one field of a component through a pair of lambdas, with the
 * component set as the tween's target.
 */
#include "platform/render/RenderTweens.h"

#include "platform/render/Canvas.h"
#include "platform/render/Renderer.h"
#include "platform/render/UI.h"
#include "platform/time/TweenEngine.h"

namespace {
template <class T>
TweenPtr Fade(T* c, float alpha, float seconds) {
    // The lambdas hold a raw pointer, so the target binding is what ends the tween before that
    // pointer dangles. Only alpha is written, leaving red, green and blue free to change
    // meanwhile.
    return TweenEngine::To([c] { return c->color.a; }, [c](float a) { c->color.a = a; }, alpha, seconds)->SetTarget(c);
}
template <class T>
TweenPtr Tint(T* c, Color color, float seconds) {
    // Writes alpha too, so a Fade running on the same component would compete with it.
    return TweenEngine::To([c] { return c->color; }, [c](Color v) { c->color = v; }, color, seconds)->SetTarget(c);
}
}  // namespace

TweenPtr DOFade(SpriteRenderer* r, float alpha, float seconds) { return Fade(r, alpha, seconds); }
TweenPtr DOFade(Graphic* g, float alpha, float seconds) { return Fade(g, alpha, seconds); }
TweenPtr DOFade(TextMesh* t, float alpha, float seconds) { return Fade(t, alpha, seconds); }
TweenPtr DOColor(SpriteRenderer* r, Color color, float seconds) { return Tint(r, color, seconds); }
TweenPtr DOColor(Graphic* g, Color color, float seconds) { return Tint(g, color, seconds); }

TweenPtr DOAnchorPos(RectTransform* rt, Vec2 position, float seconds) {
    return TweenEngine::To([rt] { return rt->anchoredPosition; }, [rt](Vec2 v) { rt->anchoredPosition = v; }, position,
                           seconds)
        ->SetTarget(rt);
}
