#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Sprite.h"

class GameObject;
class SpriteRenderer;
class TextMesh;

/// The score label and praise banner that pop up where lines were cleared.
class ScoreAndEffect : public Component {
public:
    /// The live pop-up; a second one destroys its own object.
    static ScoreAndEffect* instance;

    /// Score label objects by jewel sprite id; hidden (inactive, scale 0) between pop-ups.
    std::vector<Ref<GameObject>> scores;
    /// Praise sprites by lines cleared: element 0 for 2 lines, in general lines − 2.
    std::vector<SpritePtr> effects;
    /// Renderer of the praise object.
    Ref<SpriteRenderer> sprEffect;
    /// Text of each label in `scores`, same order.
    std::vector<Ref<TextMesh>> txtScores;
    /// The praise object; hidden (inactive, scale 0) between pop-ups.
    Ref<GameObject> effect;

    void Awake() override;
    /// Gathers the labels' texts ahead of the first pop-up.
    void Start() override;
    ~ScoreAndEffect() override;

    /// Shows `score` in the colour `typeBlockID` at world point `po` for a clear of `row` lines;
    /// two or more lines also show the praise banner, both kept inside the screen's width.
    void SetActive(int row, int typeBlockID, Vec3 po, int score);
    /// `PosX` clamped to [−L, L]: L = 2.52 for `id` 0 (2 lines), 2.4 for 1 (3 lines), 1.9 otherwise.
    static float PosXLimit(int id, float PosX);

private:
    /// Scale 0 and inactive.
    static void Hide(const Ref<GameObject>& object);
    /// Grows `object` to scale 1 in 1 s, out-bounce.
    static void Grow(const Ref<GameObject>& object);
    /// Every text under label `k` (its outline and its number), gathered once.
    const std::vector<Ref<TextMesh>>& LabelTexts(size_t k);

    /// See LabelTexts: by label, empty until gathered.
    std::vector<std::vector<Ref<TextMesh>>> labelTexts;
};
