#pragma once
#include <memory>
#include <string>
#include <vector>

class GameObject;

/// A loaded scene: owns its root objects. The persistent scene holds DontDestroyOnLoad objects.
class Scene {
public:
    explicit Scene(std::string sceneName) : name(std::move(sceneName)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string name;  ///< The name it was loaded by.
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots; }
    /// A root object by name, or a descendant by "root/child" path.
    GameObject* Find(const std::string& path) const;
    /// Destroys every root now (scene unload); components' destructors run.
    void Clear();

private:
    friend class GameObject;
    friend class World;
    void AddRoot(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> TakeRoot(GameObject* object);
    std::vector<std::unique_ptr<GameObject>> roots;
};
