/*
 * Runs one bomb's count label, warning shake and explosion. SetTranform comes first, because it
 * records the cell that CheckVisible compares and the resting position that Shake and Idle work
 * from.
 */
#include "items/Bomb.h"

#include <string>

#include "items/Pools.h"
#include "items/PoolsBomb.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/Renderer.h"
#include "platform/time/Shortcuts.h"
#include "platform/time/TweenEngine.h"

void Bomb::Awake() {
    if (!txtCount) txtCount = gameObject().GetComponentInChildren<TextMesh>(true);
}

void Bomb::SetTranform(Vec3 position, int i, int j) {
    // SetState(2) hides the label, so placing the bomb shows it again.
    if (txtCount) txtCount->gameObject().SetActive(true);
    transform().SetPosition(position);
    IBomb = i;
    JBomb = j;
    IsEat = false;
    // Read after the move, so it holds the new place in the parent's space.
    localPos = transform().localPosition;
}

void Bomb::SetCount(int count) {
    Count = count;
    SetTxtCount();
}

void Bomb::SetTxtCount() {
    const bool low = Count <= WARNING_COUNT;
    if (txtCount) {
        txtCount->text = std::to_string(Count);
        txtCount->color = low ? Color{1, 0.5f, 0.4f, 1} : Color::White();
    }
    if (warning) warning->SetActive(low);
}

bool Bomb::CheckVisible(int i, int j) const { return IBomb == i && JBomb == j; }

void Bomb::SetState(int state) {
    if (state != 2) return;
    if (txtCount) txtCount->gameObject().SetActive(false);
    if (Pools* pools = Pools::instance) {
        if (GameObject* effect = pools->GetObjectForType("Explosive")) {
            // Placed before the bombs are removed, while this one still marks the spot.
            effect->transform.SetPosition(transform().position() - Vec3{0, 0, 0.1f});
            pools->PoolObject(effect, 0.7f);
        }
    }
    // Every bomb goes at once, this one included, without the defuse sound.
    if (PoolsBomb* bombs = PoolsBomb::instance) bombs->PoolObject();
}

void Bomb::Shake() {
    isShake = true;
    const float lift = Random::Range(0.05f, 0.08f);
    const float seconds = Random::Range(0.5f, 0.8f);
    // Loops without end, until Idle kills it.
    DOLocalMoveY(transform(), localPos.y + lift, seconds)->SetEase(Ease::OutBounce)->SetLoops(-1, LoopType::Yoyo);
}

void Bomb::Idle() {
    if (!isShake) return;
    // The tween is stopped before the position is restored; left running, its next step would move
    // the bomb off localPos again.
    TweenEngine::Kill(&gameObject());
    transform().localPosition = localPos;
    isShake = false;
}
