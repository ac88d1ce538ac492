// The board at the end of a game: the end covers with the jewels fading, and the revive's clear.
#include <memory>
#include <string>

#include "audio/SoundManager.h"
#include "board/Cell.h"
#include "board/Cells.h"
#include "board/Data.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/time/Shortcuts.h"
#include "platform/time/TweenEngine.h"
#include "play/Manager.h"

// The float argument selects the end-of-game overload of Clear; the one without arguments would
// only hide the face. Row 7 waits 0.7 s.
void Cells::GameOverEffect() {
    const int n = static_cast<int>(cells.size());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (Cell* cell = cells[static_cast<size_t>(i)][static_cast<size_t>(j)].Get();
                cell && cell->Status() != Cell::EMPTY)
                cell->Clear(0.1f * static_cast<float>(i));
}

void Cells::EatCellsSaveMe(int xRandom, int yRandom) {
    const int n = static_cast<int>(cells.size());
    // On a board of 8 the last valid start is 3, since 3 + 5 = 8.
    if (xRandom < 0 || yRandom < 0 || xRandom + REVIVE_SIDE > n || yRandom + REVIVE_SIDE > n) {
        Log::Error("EatCellsSaveMe: square at " + std::to_string(xRandom) + "," + std::to_string(yRandom) +
                   " is not on the board");
        return;
    }
    // Every shake starts in this one pass, so the count reaches zero exactly once.
    auto pending = std::make_shared<int>(0);
    Ref<Cells> self(this);
    // Each shake's callback holds a copy of this closure, so it tests the board again before use.
    // Each colour is read from the cell before EatCell empties it, and the game-over flag is
    // dropped before the continue check runs.
    auto finish = [self, xRandom, yRandom] {
        if (!self) return;
        SoundManager::PlayErase();
        for (int i = xRandom; i < xRandom + REVIVE_SIDE; ++i)
            for (int j = yRandom; j < yRandom + REVIVE_SIDE; ++j)
                if (const Cell* cell = self->GetCell(i, j)) self->EatCell(i, j, 0, cell->IdSprite, false);
        Data::isGameOver = false;
        if (Manager::instance) Manager::instance->CheckAbilitiContinue();
    };
    for (int i = xRandom; i < xRandom + REVIVE_SIDE; ++i)
        for (int j = yRandom; j < yRandom + REVIVE_SIDE; ++j) {
            if (!IsActiveCell(i, j)) continue;
            Transform* t = TransformOf(i, j);
            if (!t) continue;
            ++*pending;
            Ref<GameObject> object(&t->gameObject);
            // The random delay puts the shakes out of step; they end 1.6 to 1.8 s after the start.
            DOShakeRotation(*t, REVIVE_SHAKE_SECONDS, 10)
                ->SetDelay(Random::Range(0.1f, 0.3f))
                ->OnComplete([pending, object, finish] {
                    // The count drops even when the object is gone, so a destroyed cell cannot
                    // hold the revive up.
                    --*pending;
                    if (GameObject* o = object.Get()) {
                        TweenEngine::Kill(o);
                        // The angle is set back by hand so that the cell does not stay tilted
                        // after the shake.
                        o->transform.localRotation = 0;
                    }
                    if (*pending == 0) finish();
                });
        }
    // No occupied cell in the square: nothing to wait for.
    if (*pending == 0) finish();
}
