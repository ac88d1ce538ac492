/*
 * Places a cover behind a board cell and sets the sprite it shows.
 */
#include "items/BlockEndGame.h"

#include "board/Data.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"

void BlockEndGame::Awake() {
    if (!spriteRenderer) spriteRenderer = gameObject().GetComponent<SpriteRenderer>();
}

void BlockEndGame::SetTranform(Transform& cell) {
    transform().SetPosition(cell.position() + Vec3{0, 0, 0.1f});
    transform().localScale = Vec3::One() * Data::scaleBlockTypeGame;
    // Attached last, keeping the world placement, so the cell's own scale does not alter the size
    // set above.
    gameObject().SetParent(&cell.gameObject, true);
}

void BlockEndGame::SetSprite(SpritePtr sprite) {
    if (spriteRenderer) spriteRenderer->sprite = std::move(sprite);
}
