#pragma once
#include <optional>
#include <vector>

#include "board/BPoint.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

struct BlockData;
class SpriteRenderer;
class Transform;

/// A piece: a root with one child square per cell it covers. It waits in a tray slot, follows the
/// finger 2.6 units above it, previews its target cells, and on release becomes occupied cells
/// or flies back to its slot.
class Block : public Component {
public:
    /// Shape id: index of the piece's template.
    int id = 0;
    /// The squares in template order; the first is the anchor square. Children of this object.
    std::vector<Transform*> trans;
    /// World y of the piece when it was made: the tray row it returns to.
    float posY = 0;
    /// Renderer of each square, same order as trans.
    std::vector<SpriteRenderer*> sprsBlockFront;
    /// Anchor cell for which the current previews were made.
    BPoint bPointFirstCurent;
    /// Anchor cell under the anchor square now.
    BPoint bPointFirst;
    /// Each square's (row, column) offset from the anchor square.
    std::vector<BPoint> matrixLocal;
    /// Each square's board cell for bPointFirstCurent, indices clamped to the board.
    std::vector<BPoint> matrixWorld;
    /// Tint state: true normal, false greyed (fits nowhere).
    bool isVisible = true;
    /// Tray slot, 0 to 2.
    int idPosInBot = 0;
    /// Jewel sprite id 0 to 5 shown by every square.
    int idSprite = 0;
    /// The piece's own transform.
    Transform* mTranform = nullptr;
    /// The pick-up or return move has finished; drags then move the piece directly.
    bool isEffectMove = false;

    void Awake() override;
    void Start() override;

    /// A touch began on this piece at a world point.
    void Down(Vec2 touchDown);
    /// The touch moved to a world point.
    void Drag(Vec2 touchInput);
    /// The touch ended or was cancelled.
    void Up();
    /// Held by the keyboard: at once at the carried size, its anchor square over cell (i, j),
    /// previewing its target cells and line cracks there as a drag does.
    void HoldOver(int i, int j);
    /// Back to its tray slot with no sound, its previews cleared (the keyboard lets go).
    void PutBack();
    /// Places the piece under the tray: local position (posX, 0, −2), local scale `scale`.
    void SetTransform(float posX, Vec3 scale);
    /// Every square shows the jewel idSprite.
    void SetSprites();
    /// Normal (true) or greyed (false) tint.
    void SetColors(bool visible);
    /// The piece's record in a saved game: shape, tray slot, jewel.
    BlockData GetBlockData() const;

    /// The piece fits with its anchor square on cell (i, j).
    bool CheckAbilitiInMatrixBlock(int i, int j) const;
    /// Square k's cell for anchor (i, j) is on the board and empty.
    bool CheckAbilitiInMatrixChild(int k, int i, int j) const;
    /// Square k's cell for anchor (i, j), not clamped.
    BPoint LocalToWorld(int k, int i, int j) const;
    /// Every square's cell for anchor (i, j), in square order, not clamped.
    std::vector<BPoint> GetMatrixWorld(int i, int j) const;

    /// Moves and scales in world space: at once while isEffectMove, else over 0.1 s.
    void SetTransform(Vec3 pos, Vec3 scale);
    /// Offsets of the squares from the anchor, from their world positions.
    void SetMatrix();
    /// Follows the anchor cell and rebuilds the previews when it changes.
    void SetMove();
    /// Every square's local scale becomes `scale` × the mode's cell scale.
    void ScaleChild(float scale);

    /// The one anchor cell a piece may take in tutorial steps 0 to 2; none in step 3 and after,
    /// where the ordinary fit applies.
    static std::optional<BPoint> PrescribedAnchor(int countHelp);

    /// Lift of a picked-up piece above the finger, world units.
    static constexpr float PICK_OFFSET = 2.6f;

private:
    void ReturnToTray();
    void ClearShadowsNow();
};
