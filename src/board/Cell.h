#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class SpriteMask;
class SpriteRenderer;

/// One square of the board: empty (the empty-cell face) or occupied by a jewel, possibly
/// carrying a special item (see status). Made by Cells from its cell template.
class Cell : public Component {
public:
    /// Status values: 0 empty, 1 jewel, 2 star, 3 bomb, 4 rocket, 5 time bonus; non-zero is occupied.
    static constexpr int EMPTY = 0, JEWEL = 1, STAR = 2, BOMB = 3, ROCKET = 4, ADD_TIME = 5;

    /// The face (on the same object): a jewel or the empty-cell sprite; its colour fades.
    SpriteRenderer* sprFront = nullptr;
    /// The cell status; read and written through Status() / SetStatus().
    int status = EMPTY;
    /// Mask of the cell's area (on the same object); enabled while the light sweep passes.
    SpriteMask* spriteMask = nullptr;
    /// Preview working flag: occupied, or would be under the dragged piece; see SetIsAbilityFull.
    bool isAbilityFull = false;
    /// The cell lies in a completed line about to be cleared.
    bool IsAbilityEat = false;
    /// Jewel sprite id 0 … 5; meaningful only while occupied (emptying sets 0).
    int IdSprite = 0;

    void Awake() override;

    /// The status.
    int Status() const { return status; }
    /// Stores `value`, then 0 if the cell's object is inactive.
    void SetStatus(int value);
    /// The preview flag.
    bool IsAbilityFull() const { return isAbilityFull; }
    /// Stores `value` OR'ed with "occupied".
    void SetIsAbilityFull(bool value);

    /// Occupies the cell with jewel `idSprite` and `status` (non-zero; the object is set active
    /// per `isActive`, the face colour is kept), or empties it (`status` 0: opaque white
    /// empty-cell face, isAbilityFull = `isActive`).
    void SetActive(bool isActive, int idSprite, int status);
    /// Face fully transparent; isAbilityFull = occupied.
    void Reset();
    /// Face fully transparent.
    void Clear();
    /// Sets the face colour.
    void ChangeColor(Color color);
    /// After 0.5 + 0.05 × `index` real seconds, fades the face to `color` over 0.1 s.
    void Effect(Color color, int index);
    /// The break effect of a cleared cell: after 0.1 s × |delta| the burst of jewel `idSprite`
    /// plays over the cell for 1.5 s. `i`, `j` and `isReset` have no effect.
    void EatEffect(int idSprite, int delta, int i, int j, bool isReset);
    /// The end-of-game fade: an end cover behind the jewel (the bomb or clock face in those
    /// modes), then after `delta` seconds the jewel fades out over 1 … 6 s.
    void Clear(float delta);
    /// Line preview on: the empty-cell face with a crack of colour `idSprite` over it; an item on
    /// (i, j) starts shaking.
    void ChangeSprite(int idSprite, int i, int j);
    /// Line preview off: the jewel again (and every crack handed out goes back) or the
    /// empty-cell face; an item on (i, j) stops shaking.
    void ResetSprite(int i, int j);
    /// Enables or disables the mask now (`time` 0) or after `time` real seconds.
    void SetSpriteMask(bool isActive, float time);

    /// Status 2: a star jewel.
    bool IsStar() const { return status == STAR; }
    /// Status 3: a jewel carrying a bomb.
    bool IsBomb() const { return status == BOMB; }
    /// Status 4: a jewel carrying a rocket.
    bool IsRocket() const { return status == ROCKET; }
    /// Status 5: a jewel carrying a time bonus.
    bool IsAddTime() const { return status == ADD_TIME; }

    /// Fully transparent face colour; white so that fades to and from it do not darken.
    static constexpr Color TRANSPARENT{1, 1, 1, 0};

private:
    /// Shows jewel `idSprite` and returns the id shown (bad ids: logged, jewel 0).
    int ShowJewel(int idSprite);
    /// Shows the empty-cell face.
    void ShowNet();
    /// Starts or stops the shake of the item on (i, j), by status.
    void ShakeItem(int i, int j, bool isShake) const;
};
