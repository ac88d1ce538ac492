#pragma once
#include <functional>
#include <string>

class GameObject;
class Scene;

/// Scenes by name. A scene is code: a builder that makes its objects. Loading replaces the
/// active scene at the end of the current frame; DontDestroyOnLoad objects survive.
namespace SceneManager {

using Builder = std::function<void(Scene&)>;

/// Makes a scene loadable by name.
void RegisterScene(const std::string& name, Builder builder);
bool HasScene(const std::string& name);
/// Loads the scene at the end of this frame (the usual way, also from inside Update).
void LoadScene(const std::string& name);
/// Loads the scene now (start-up and tests). Unknown names log an error and change nothing.
bool LoadSceneNow(const std::string& name);
/// Runs a pending LoadScene; called by the frame loop after destruction.
void ApplyPendingLoad();
/// Name of the active scene.
const std::string& ActiveSceneName();
Scene& GetActiveScene();
/// Moves a root object to the persistent scene, which is never unloaded.
void DontDestroyOnLoad(GameObject* object);
/// Drops the registered builders and any pending load (tests).
void ClearRegistry();

}  // namespace SceneManager
