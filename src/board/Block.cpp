/*
 * Turns touches or keyboard holds on a piece into board moves. Awake derives each square's offset
 * from the anchor square; SetMove maps the anchor to a cell, fills matrixWorld and shows previews
 * if the piece fits. Up tests the last anchor SetMove found, then either occupies those
 * matrixWorld cells and destroys the piece or sends it back to the tray. isEffectMove links the
 * steps: while it is false, drags are ignored and SetTransform animates instead of jumping.
 */
#include "board/Block.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "board/Cells.h"
#include "board/Data.h"
#include "items/PoolCrack.h"
#include "items/PoolsCellShadown.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/time/Shortcuts.h"
#include "platform/time/TweenEngine.h"
#include "play/GameData.h"
#include "play/Manager.h"
#include "presentation/MyResources.h"
#include "store/PlayerPrefs.h"

void Block::Awake() {
    trans.clear();
    sprsBlockFront.clear();
    for (const auto& child : gameObject().children()) {
        auto* sr = child->GetComponent<SpriteRenderer>();
        if (!sr) continue;
        trans.push_back(&child->transform);
        sprsBlockFront.push_back(sr);
    }
    // Templates are authored on a 0.85 grid; the board's spacing is the mode's.
    for (Transform* t : trans) t->localPosition = t->localPosition * (Data::DISTANCE_BLOCK / Data::DISTANCE_BLOCK_ROOT);
    mTranform = &transform();
    posY = transform().position().y;
    bPointFirstCurent = BPoint();
    bPointFirst = BPoint();
    matrixLocal.assign(trans.size(), BPoint());
    // Comes after the squares were respaced and matrixLocal was sized: SetMatrix divides by the
    // mode's spacing and writes by index.
    SetMatrix();
}

void Block::Start() {
    isEffectMove = false;
    matrixWorld.clear();  // no target cells until the first SetMove
    ScaleChild(0.9f);
}

void Block::SetMatrix() {
    if (trans.empty() || Data::DISTANCE_BLOCK == 0) return;
    const float a = transform().localScale.x;
    const Vec3 o = trans[0]->position();
    for (size_t k = 0; k < trans.size(); ++k) {
        const Vec3 p = trans[k]->position();
        // World y gives the row and world x the column. With scale 0.5 and spacing 0.8, a square
        // 0.8 above the anchor is 0.8 / 0.4 = 2 rows up, and rounding absorbs float error.
        matrixLocal[k] = BPoint(Mathf::RoundToInt((p.y - o.y) / (a * Data::DISTANCE_BLOCK)),
                                Mathf::RoundToInt((p.x - o.x) / (a * Data::DISTANCE_BLOCK)), 1);
    }
}

void Block::ScaleChild(float scale) {
    const float s = scale * Data::scaleBlockTypeGame;
    for (Transform* t : trans) t->localScale = {s, s, s};
}

void Block::SetTransform(float posX, Vec3 scale) {
    transform().localPosition = {posX, 0, -2};
    transform().localScale = scale;
}

void Block::SetSprites() {
    const MyResources* res = MyResources::instance;
    // Without resources or with an id out of range, the squares keep the sprites they have.
    if (!res || idSprite < 0 || idSprite >= static_cast<int>(res->spriteCellFront.size())) return;
    for (SpriteRenderer* sr : sprsBlockFront) sr->sprite = res->spriteCellFront[static_cast<size_t>(idSprite)];
}

BlockData Block::GetBlockData() const { return BlockData(id, idPosInBot, idSprite); }

void Block::SetColors(bool visible) {
    isVisible = visible;
    const float v = visible ? 1.0f : 120.0f / 255.0f;
    for (SpriteRenderer* sr : sprsBlockFront) sr->color = {v, v, v, 1};
}

void Block::SetTransform(Vec3 pos, Vec3 scale) {
    if (isEffectMove) {
        transform().SetPosition(pos);
        transform().localScale = scale;
        return;
    }
    // The guarded reference lets the callback do nothing if the piece is gone before the move
    // ends.
    Ref<Block> self(this);
    DOMove(transform(), pos, 0.1f)->OnComplete([self] {
        if (self) self->isEffectMove = true;
    });
    DOScale(transform(), scale, 0.1f);
}

void Block::ReturnToTray() {
    // Cleared first so that SetTransform takes its animated branch; the flag turns true again when
    // the flight ends.
    isEffectMove = false;
    SetTransform(Vec3{Data::POS_BLOCK_BOT[static_cast<size_t>(std::clamp(idPosInBot, 0, 2))], posY, -2},
                 Vec3{Data::SCALE_BOT, Data::SCALE_BOT, Data::SCALE_BOT});
}

void Block::ClearShadowsNow() {
    if (PoolsCellShadown::instance) PoolsCellShadown::instance->PoolObjectChild();
}

BPoint Block::LocalToWorld(int k, int i, int j) const {
    const BPoint& m = matrixLocal[static_cast<size_t>(k)];
    // An anchor at (5, 3) and an offset of (1, 0) give the cell (6, 3). The result may lie off the
    // board.
    return BPoint(i + m.x, j + m.y, 1);
}

std::vector<BPoint> Block::GetMatrixWorld(int i, int j) const {
    std::vector<BPoint> out;
    out.reserve(matrixLocal.size());
    for (size_t k = 0; k < matrixLocal.size(); ++k) out.push_back(LocalToWorld(static_cast<int>(k), i, j));
    return out;
}

bool Block::CheckAbilitiInMatrixChild(int k, int i, int j) const {
    const BPoint p = LocalToWorld(k, i, j);
    const int n = Data::MATRIX_N;
    // The range tests come first, so the board is not asked about a cell outside it. With no
    // board, nothing fits.
    return p.x >= 0 && p.x < n && p.y >= 0 && p.y < n && Cells::instance && !Cells::instance->IsActiveCell(p.x, p.y);
}

std::optional<BPoint> Block::PrescribedAnchor(int countHelp) {
    switch (countHelp) {
        case 0: return BPoint(5, 3, 1);
        case 1: return BPoint(6, 5, 1);
        case 2: return BPoint(5, 4, 1);
        default: return std::nullopt;
    }
}

bool Block::CheckAbilitiInMatrixBlock(int i, int j) const {
    // The first three tutorial steps accept exactly one anchor cell, whatever the board holds.
    if (const auto cell = PrescribedAnchor(Data::countHelp)) return i == cell->x && j == cell->y;
    for (size_t k = 0; k < matrixLocal.size(); ++k)
        if (!CheckAbilitiInMatrixChild(static_cast<int>(k), i, j)) return false;
    // The loop passes trivially for a piece with no squares, so this makes such a piece fit
    // nowhere.
    return !matrixLocal.empty();
}

void Block::SetMove() {
    if (trans.empty() || !Cells::instance) return;
    bPointFirst = Data::PosToMatrix(trans[0]->position());
    // Drag calls this on each move; the previews are rebuilt only when the anchor enters another
    // cell.
    if (bPointFirst.x == bPointFirstCurent.x && bPointFirst.y == bPointFirstCurent.y) return;
    // Needs the old matrixWorld, so it must run before the cells are overwritten below.
    Cells::instance->ResetAbilitySpriteCells(matrixWorld);
    if (PoolsCellShadown::instance) PoolsCellShadown::instance->ResetSuggest();
    bPointFirstCurent = bPointFirst;
    const int n = Data::MATRIX_N;
    matrixWorld.resize(trans.size());
    for (size_t k = 0; k < trans.size(); ++k) {
        BPoint p = LocalToWorld(static_cast<int>(k), bPointFirst.x, bPointFirst.y);
        p.x = std::clamp(p.x, 0, n - 1);
        p.y = std::clamp(p.y, 0, n - 1);
        matrixWorld[k] = p;
    }
    // The fit is judged from the unclamped anchor, so in ordinary play a piece hanging over the
    // edge gets no preview even though its stored cells were pulled onto the board.
    if (CheckAbilitiInMatrixBlock(bPointFirst.x, bPointFirst.y)) {
        Cells::instance->SetSuggests(0.7f, matrixWorld, idSprite);
        Cells::instance->CheckAbilitySpriteCells(matrixWorld, idSprite);
    }
}

void Block::Down(Vec2 touchDown) {
    // Drags are ignored until the pick-up move ends and sets this again, so the two do not compete
    // for the position.
    isEffectMove = false;
    if (Data::isPauseGame) {
        ReturnToTray();
        ClearShadowsNow();
        return;
    }
    DOScale(transform(), Data::SCALE_MOVE, 0.1f);
    Ref<Block> self(this);
    DOMove(transform(), {touchDown.x, touchDown.y + PICK_OFFSET, transform().position().z}, 0.1f)->OnComplete([self] {
        if (self) self->isEffectMove = true;
    });
    SetMove();
    if (Data::countHelp < 4 && Manager::instance) Manager::instance->SetGuilHand(false);
}

void Block::HoldOver(int i, int j) {
    if (Data::isPauseGame || trans.empty()) return;
    // A tray or pick-up move still running would otherwise go on changing the position set here.
    TweenEngine::Kill(&gameObject());
    isEffectMove = true;
    transform().localScale = {Data::SCALE_MOVE, Data::SCALE_MOVE, Data::SCALE_MOVE};
    // Read after the scale is set, because scaling the root shifts its squares. The root then
    // moves by the anchor's distance from the cell: cell x 1.5, anchor 1.0 and root 1.4 put the
    // root at 1.9.
    const Vec3 cell = Data::MatrixToPos(i, j), anchor = trans[0]->position();
    Vec3 p = transform().position();
    p.x += cell.x - anchor.x;
    p.y += cell.y - anchor.y;
    transform().SetPosition(p);
    SetMove();
}

void Block::PutBack() {
    if (PoolCrack::instance) PoolCrack::instance->PoolObject(true);
    if (Cells::instance) Cells::instance->ResetAbilitySpriteCells(matrixWorld);
    if (PoolsCellShadown::instance) PoolsCellShadown::instance->ResetSuggest();
    // Emptied only after the reset above has used it to restore the previewed cells.
    matrixWorld.clear();
    bPointFirstCurent = BPoint(-1, -1, 0);  // the next hold previews afresh, wherever it starts
    ReturnToTray();
    SetColors(isVisible);
}

void Block::Drag(Vec2 touchInput) {
    if (Data::isPauseGame) {
        // Unlike ReturnToTray, this leaves isEffectMove alone, so a piece already following the
        // finger jumps back at once.
        SetTransform(Vec3{Data::POS_BLOCK_BOT[static_cast<size_t>(std::clamp(idPosInBot, 0, 2))], posY, -2},
                     Vec3{Data::SCALE_BOT, Data::SCALE_BOT, Data::SCALE_BOT});
        ClearShadowsNow();
        return;
    }
    if (!isEffectMove) return;
    transform().SetPosition({touchInput.x, touchInput.y + PICK_OFFSET, transform().position().z});
    SetMove();
}

void Block::Up() {
    if (Data::isPauseGame) {
        ReturnToTray();
        ClearShadowsNow();
        return;
    }
    if (PoolCrack::instance) PoolCrack::instance->PoolObject(true);
    Cells* cells = Cells::instance;
    Manager* manager = Manager::instance;
    // Uses the anchor from the last SetMove, not a fresh reading, so the piece lands where it was
    // last previewed.
    if (cells && CheckAbilitiInMatrixBlock(bPointFirst.x, bPointFirst.y)) {
        SoundManager::PlayMove();
        if (PoolsCellShadown::instance) PoolsCellShadown::instance->ResetSuggest();
        cells->ResetUnique();
        // Placing scores one point per square passed to SetScore, four for a square of 2 x 2, and
        // only once the tutorial steps 0 to 3 are over.
        if (Data::countHelp > 3 && manager) manager->SetScore(static_cast<int>(trans.size()));
        // The cells are occupied before the line check, which has to count this piece's squares.
        cells->SetActiveCells(true, idSprite, matrixWorld);
        if (cells->CheckFullCells(matrixWorld, idSprite) > 0) {
            cells->EatCells(matrixWorld, idSprite);
        } else if (!Data::isGameOver && manager) {
            // New items are tried only when the placement completed no line and the game is not
            // over.
            manager->CreateBomb();
            manager->CreateRocket();
            manager->CreateAddTime();
        }
        if (manager) manager->CheckBomb();
        if (Data::countHelp > 3) {
            // Gets this piece while it still exists; the object is destroyed further down.
            if (manager) manager->CheckAndCreateBlocks(this, 3);
        } else if (manager) {
            // A tutorial step is solved: the next level (or, after the last, the first deal of
            // the game) comes a second later, on the real clock.
            Data::countHelp += 1;
            Ref<Manager> owner(manager);
            // Null is passed because this piece will be gone by then, and the guarded owner covers
            // a manager destroyed during the second.
            TweenEngine::DelayedCall(1.0f, [owner] {
                if (owner) owner->CheckAndCreateBlocks(nullptr, 3);
            })->SetTarget(manager);
            // Tested after the increment, so it holds when step 3 has just been solved. The
            // finished tutorial is written out at once.
            if (Data::countHelp == 4) {
                manager->SetGuilHand(false);
                Utilities::PlayerPrefs::SetInt(Data::KEY_HELP, 4);
                Utilities::PlayerPrefs::Flush();
            }
        }
        // Stops the piece's animations before the object they act on is destroyed.
        TweenEngine::Kill(&gameObject());
        Destroy(&gameObject());
        return;
    }
    // The piece did not fit: it flies back to its slot, and in the first three steps the guide
    // hand is turned on again.
    isEffectMove = false;
    if (Data::countHelp < 3 && manager) manager->SetGuilHand(true);
    SoundManager::PlaySound("move_bad", 0.8f);
    ReturnToTray();
    SetColors(isVisible);
}
