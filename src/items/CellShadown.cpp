/*
 * Dresses, sizes and places one jewel shadow. SetSprite picks the picture and tint, and the two
 * SetTranform overloads place the shadow. The one with a delta calls the other and then gives the
 * shadow back to PoolsCellShadown, so a caller must not keep using it afterwards.
 */
#include "items/CellShadown.h"

#include <cstdlib>

#include "board/Data.h"
#include "items/PoolsCellShadown.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "presentation/MyResources.h"

void CellShadown::Awake() {
    if (!spr) spr = gameObject().GetComponent<SpriteRenderer>();
    if (!mTransform) mTransform = &transform();
}

void CellShadown::SetSprite(int idSprite, Color color) {
    if (!spr) return;
    const MyResources* res = MyResources::instance;
    if (!res || res->spriteCellFront.empty()) {
        Log::Error("CellShadown: no jewel sprites to show");
        return;
    }
    if (idSprite < 0 || idSprite >= static_cast<int>(res->spriteCellFront.size())) {
        Log::Error("CellShadown: jewel sprite id " + std::to_string(idSprite) + " out of range; showing jewel 0");
        // In range, because the empty list was ruled out above.
        idSprite = 0;
    }
    spr->sprite = res->spriteCellFront[static_cast<size_t>(idSprite)];
    spr->color = color;
}

void CellShadown::SetTranform(float scale, Vec3 position, int delta) {
    SetTranform(scale, position);
    // Each step of |delta| adds 0.1 s: -3 gives 0.3 s. A delta of 0 gives exactly 0, which the
    // pool takes as "recycle now".
    if (PoolsCellShadown* pool = PoolsCellShadown::instance)
        pool->PoolObject(this, 0.1f * static_cast<float>(std::abs(delta)));
}

void CellShadown::SetTranform(float scale, Vec3 position) {
    transform().localScale = Vec3::One() * (scale * Data::scaleBlockTypeGame);
    transform().SetPosition(position - Vec3{0, 0, 0.1f});
}
