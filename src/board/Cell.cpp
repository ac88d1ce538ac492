/*
 * Draws one board square and keeps its status, switching the face between a jewel and the empty
 * net. SetActive changes face and status together, while ChangeSprite and ResetSprite show and
 * undo a preview without touching the status. Bursts, cracks and covers are borrowed from the item
 * pools. Delayed calls hold a Ref to the cell, since it may be gone when they run.
 */
#include "board/Cell.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "board/Data.h"
#include "items/BlockEndGame.h"
#include "items/CrackController.h"
#include "items/PoolAddTime.h"
#include "items/PoolCrack.h"
#include "items/Pools.h"
#include "items/PoolsBlockEnd.h"
#include "items/PoolsBomb.h"
#include "items/PoolsRocket.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/render/RenderTweens.h"
#include "platform/render/Renderer.h"
#include "platform/time/Tween.h"
#include "platform/time/TweenEngine.h"
#include "presentation/MyResources.h"

void Cell::Awake() {
    if (!sprFront) sprFront = gameObject().GetComponent<SpriteRenderer>();
    if (!spriteMask) spriteMask = gameObject().GetComponent<SpriteMask>();
}

void Cell::SetStatus(int value) {
    status = value;
    // A switched-off cell cannot take a status here: whatever was passed, it ends as EMPTY.
    if (!gameObject().activeSelf()) status = EMPTY;
}

// Passing false cannot free an occupied cell; the flag then stays true.
void Cell::SetIsAbilityFull(bool value) { isAbilityFull = value || status != EMPTY; }

// A status other than EMPTY fills the cell with a jewel. With EMPTY the net is shown and isActive
// no longer switches the object; it only sets isAbilityFull.
void Cell::SetActive(bool isActive, int idSprite, int newStatus) {
    IdSprite = idSprite;
    if (newStatus != EMPTY) {
        // Keeps the id really shown, so one out of range is stored as 0.
        IdSprite = ShowJewel(idSprite);
        // Written directly because the object may still be off at this point, and SetStatus would
        // then turn the value into EMPTY.
        status = newStatus;
        gameObject().SetActive(isActive);
        isAbilityFull = true;
        return;
    }
    if (sprFront) sprFront->color = Color::White();
    ShowNet();
    status = EMPTY;
    isAbilityFull = isActive;
}

void Cell::Reset() {
    Clear();
    // Only the face was hidden; the status stands, and the flag is brought back in line with it.
    isAbilityFull = status != EMPTY;
}

void Cell::Clear() {
    if (sprFront) sprFront->color = TRANSPARENT;
}

void Cell::ChangeColor(Color color) {
    if (sprFront) sprFront->color = color;
}

// Starts are staggered by index: index 4 waits 0.5 + 0.05 × 4 = 0.7 s.
void Cell::Effect(Color color, int index) {
    if (!sprFront) return;
    // Bound to the face: the fade reads the colour it starts from when it starts, and dies with the cell.
    DOColor(sprFront, color, 0.1f)->SetDelay(0.5f + 0.05f * static_cast<float>(index))->SetUpdate(true);
}

void Cell::EatEffect(int idSprite, int delta, int, int, bool) {
    // Run at once or handed to the timer below, so it looks up the pool and tests the cell when it
    // runs.
    auto burst = [self = Ref<Cell>(this), idSprite] {
        Pools* pools = Pools::instance;
        if (!self || !pools) return;
        GameObject* effect = pools->GetObjectForType(std::to_string(idSprite));
        if (!effect) return;
        const Vec3 at = self->transform().position();
        effect->transform.SetPosition({at.x, at.y, -4});
        pools->PoolObject(effect, 1.5f);
    };
    // Distance counts the same in both directions: a delta of -3 waits 0.3 s, and 0 bursts within
    // this call.
    const float wait = 0.1f * static_cast<float>(std::abs(delta));
    if (wait == 0)
        burst();
    else
        TweenEngine::CallAfter(wait, std::move(burst));
}

void Cell::Clear(float delta) {
    // The cover is optional: with no pool or no cover to lend, the face still fades.
    if (PoolsBlockEnd* covers = PoolsBlockEnd::instance) {
        if (BlockEndGame* cover = covers->GetObjectForType()) {
            cover->SetTranform(transform());
            const MyResources* res = MyResources::instance;
            if (res && Data::idTypeGame == 11) cover->SetSprite(res->spriteCellBomb);
            if (res && Data::idTypeGame == 9) cover->SetSprite(res->spriteCellTime);
        }
    }
    if (!sprFront) return;
    // Each call draws its own fade time, so cells cleared together do not vanish in step.
    const float seconds = Random::Range(1.0f, 6.0f);
    DOColor(sprFront, TRANSPARENT, seconds)->SetDelay(delta)->SetUpdate(true);
}

void Cell::ChangeSprite(int idSprite, int i, int j) {
    ShowNet();
    if (PoolCrack* cracks = PoolCrack::instance)
        if (CrackController* crack = cracks->GetObjectForType(false, true))
            crack->SetTranform(1, transform().position(), idSprite);
    ShakeItem(i, j, true);
}

void Cell::ResetSprite(int i, int j) {
    if (status != EMPTY) {
        // IdSprite still names the cell's own jewel, because ChangeSprite hands its idSprite only
        // to the crack.
        ShowJewel(IdSprite);
        if (PoolCrack* cracks = PoolCrack::instance) cracks->PoolObject(false);
    } else {
        ShowNet();
    }
    ShakeItem(i, j, false);
}

// Passes the shake to the pool that matches the status; a plain jewel or an empty cell matches
// none and nothing happens.
void Cell::ShakeItem(int i, int j, bool isShake) const {
    if (status == ADD_TIME) {
        if (PoolAddTime* pool = PoolAddTime::instance) pool->Effect(i, j, isShake);
    } else if (status == ROCKET) {
        if (PoolsRocket* pool = PoolsRocket::instance) pool->Effect(i, j, isShake);
    } else if (status == BOMB) {
        if (PoolsBomb* pool = PoolsBomb::instance) pool->Effect(i, j, isShake);
    }
}

void Cell::SetSpriteMask(bool isActive, float time) {
    // Exactly 0 switches the mask within this call instead of through the timer.
    if (time == 0) {
        if (spriteMask) spriteMask->SetEnabled(isActive);
        return;
    }
    TweenEngine::CallAfter(time, [self = Ref<Cell>(this), isActive] {
        if (self && self->spriteMask) self->spriteMask->SetEnabled(isActive);
    });
}

int Cell::ShowJewel(int idSprite) {
    constexpr int JEWELS = 6;
    if (idSprite < 0 || idSprite >= JEWELS) {
        Log::Error("Cell: jewel sprite id " + std::to_string(idSprite) + " out of range; showing jewel 0");
        idSprite = 0;
    }
    const MyResources* res = MyResources::instance;
    // A valid id whose sprite is not loaded leaves the face as it was, yet is still returned as
    // the cell's id.
    if (sprFront && res && idSprite < static_cast<int>(res->spriteCellFront.size()))
        sprFront->sprite = res->spriteCellFront[static_cast<size_t>(idSprite)];
    return idSprite;
}

void Cell::ShowNet() {
    if (sprFront && MyResources::instance) sprFront->sprite = MyResources::instance->spriteNet;
}
