/*
 * Pops up the score of a clear, with a praise banner when two or more lines went at once. Awake
 * puts the objects into their hidden state, and SetActive fills in the texts, places the objects
 * and starts their growth. The hiding is left to delayed calls that hold their own references to
 * the objects, so they do not depend on this component.
 */
#include "items/ScoreAndEffect.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"
#include "platform/render/Renderer.h"
#include "platform/time/Shortcuts.h"
#include "platform/time/TweenEngine.h"

ScoreAndEffect* ScoreAndEffect::instance = nullptr;

namespace {
/// Seconds until a one-line label, and the praise banner, hide again.
constexpr float HIDE_SHORT = 1.2f;
/// Seconds until the label of a multi-line clear hides.
constexpr float HIDE_LONG = 1.6f;
/// Seconds the label of a multi-line clear waits for the banner before growing.
constexpr float LABEL_WAIT = 0.4f;
}  // namespace

void ScoreAndEffect::Awake() {
    if (!ClaimSingleInstance(instance, this)) return;
    for (const auto& label : scores) Hide(label);
    Hide(effect);
}

void ScoreAndEffect::Start() {
    for (size_t k = 0; k < scores.size(); ++k) LabelTexts(k);
}

ScoreAndEffect::~ScoreAndEffect() { ReleaseSingleInstance(instance, this); }

float ScoreAndEffect::PosXLimit(int id, float PosX) {
    const float limit = id == 0 ? 2.52f : id == 1 ? 2.4f : 1.9f;
    return Mathf::Clamp(PosX, -limit, limit);
}

void ScoreAndEffect::Hide(const Ref<GameObject>& object) {
    if (!object) return;
    object->transform.localScale = {0, 0, 0};
    object->SetActive(false);
}

void ScoreAndEffect::Grow(const Ref<GameObject>& object) {
    // The growth starts from the current scale; Hide leaves 0, so a hidden object grows from
    // nothing.
    if (object) DOScale(object->transform, 1, 1)->SetEase(Ease::OutBounce);
}

const std::vector<Ref<TextMesh>>& ScoreAndEffect::LabelTexts(size_t k) {
    // Makes the call work before Start has run, or after `scores` has grown. `k` must be below
    // scores.size().
    if (labelTexts.size() < scores.size()) labelTexts.resize(scores.size());
    std::vector<Ref<TextMesh>>& texts = labelTexts[k];
    // A label without any text stays empty here and is searched again on the next call.
    if (texts.empty() && scores[k]) {
        std::vector<TextMesh*> found;
        scores[k]->GetComponentsInChildren<TextMesh>(found, true);
        texts.assign(found.begin(), found.end());
    }
    return texts;
}

void ScoreAndEffect::SetActive(int row, int typeBlockID, Vec3 po, int score) {
    if (typeBlockID < 0 || typeBlockID >= static_cast<int>(scores.size()) ||
        typeBlockID >= static_cast<int>(txtScores.size())) {
        Log::Error("ScoreAndEffect: no label for jewel sprite id " + std::to_string(typeBlockID) + "; using 0");
        typeBlockID = 0;
        // The fallback to 0 needs an element in both lists; with either one empty there is nothing
        // to index.
        if (scores.empty() || txtScores.empty()) return;
    }
    const size_t k = static_cast<size_t>(typeBlockID);
    const std::string number = std::to_string(score);
    if (TextMesh* text = txtScores[k].Get()) text->text = number;
    const Ref<GameObject> label = scores[k];
    if (!label) return;
    // Any further text of the label (its outline) shows the same number.
    for (const Ref<TextMesh>& t : LabelTexts(k))
        if (t) t->text = number;

    if (row >= 2) {
        // Label and banner share this x, so they stay in one column. For 2 lines the id is 0, and
        // an x of 3.0 becomes 2.52.
        const float x = PosXLimit(row - 2, po.x);
        if (GameObject* praise = effect.Get()) {
            praise->transform.SetPosition({x, po.y + 0.6f, po.z});
            if (!effects.empty()) {
                size_t index = static_cast<size_t>(row - 2);
                // With five sprites, 3 lines take element 1; 7 lines would give 5, past the end,
                // and take 4.
                if (index >= effects.size()) {
                    Log::Warning("ScoreAndEffect: no praise for " + std::to_string(row) + " lines; showing the last one");
                    index = effects.size() - 1;
                }
                if (SpriteRenderer* r = sprEffect.Get()) r->sprite = effects[index];
            }
            praise->SetActive(true);
            Grow(effect);
            const Ref<GameObject> praiseRef = effect;
            TweenEngine::CallAfter(HIDE_SHORT, [praiseRef] { Hide(praiseRef); });
        }
        label->transform.SetPosition({x, po.y, po.z});
        label->SetActive(true);
        // The label is active during the wait but still at the scale Hide left. It grows from 0.4
        // s to 1.4 s, so it is full size before it hides at 1.6 s.
        TweenEngine::CallAfter(LABEL_WAIT, [label] { Grow(label); });
        TweenEngine::CallAfter(HIDE_LONG, [label] { Hide(label); });
        return;
    }
    label->transform.SetPosition({po.x, po.y + 0.1f, po.z});
    label->SetActive(true);
    Grow(label);
    // Growing takes 1 s, which leaves 0.2 s at full size.
    TweenEngine::CallAfter(HIDE_SHORT, [label] { Hide(label); });
}
