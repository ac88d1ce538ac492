/*
 * Leaves the scene load to the fade's completion callback when there is a cover.
 */
#include "presentation/FadeToScene.h"

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/render/RenderTweens.h"
#include "platform/render/UI.h"

void FadeToScene(Image* cover, const std::string& scene, float seconds) {
    if (!cover) {
        SceneManager::LoadScene(scene);
        return;
    }
    cover->gameObject().SetActive(true);
    // Captured by value, since the caller's string may be gone by then.
    DOFade(cover, 1.0f, seconds)->OnComplete([scene] { SceneManager::LoadScene(scene); });
}
