#include "items/BurstEffect.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/RenderTweens.h"
#include "platform/render/Renderer.h"
#include "platform/time/Shortcuts.h"

void BurstEffect::Awake() {
    if (glow) {
        Transform& t = glow->transform();
        t.localScale = Vec3::One() * glowFrom;
        DOScale(t, glowTo, glowSeconds)->SetEase(Ease::OutQuad);
        DOFade(glow, 0, glowSeconds)->SetEase(Ease::InQuad);
    }
    const size_t n = pieces.size();
    for (size_t k = 0; k < n; ++k) {
        SpriteRenderer* piece = pieces[k];
        if (!piece) continue;
        // Evenly around the circle, each one turned and pushed a little at random.
        const float angle = (static_cast<float>(k) + Random::Range(-0.3f, 0.3f)) * 2 * Mathf::PI / static_cast<float>(n);
        const float distance = reach * Random::Range(0.75f, 1.15f);
        Transform& t = piece->transform();
        const Vec3 start = t.localPosition;
        const Vec3 end = start + Vec3{std::cos(angle) * distance, std::sin(angle) * distance, 0};
        t.localRotation = Random::Range(0.0f, 360.0f);
        DOLocalMove(t, end, pieceSeconds)->SetEase(Ease::OutCubic);
        DOLocalRotate(t, t.localRotation + Random::Range(-240.0f, 240.0f), pieceSeconds);
        DOScale(t, 0.5f, pieceSeconds)->SetEase(Ease::InQuad);
        DOFade(piece, 0, pieceSeconds * 0.6f)->SetDelay(pieceSeconds * 0.4f);
    }
}
