#pragma once
// Builds scene and prefab files into objects (inside engine/assets only).
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/detail/JsonFile.h"

namespace engine {
class AssetDatabase;
class Component;
class GameObject;
class Object;
class Scene;
class Transform;
}  // namespace engine

namespace engine::detail {

/// One build of a scene or prefab document into a scene: pass one creates every object and
/// component (prefab instances expanded in place), pass two sets every field, so references
/// may point forward. Must run inside a Runtime::LifecycleHold. Throws AssetError; the caller
/// drops what was built.
class SceneBuilder {
public:
    /// How deep objects may nest through children and prefab instances.
    static constexpr int kMaxObjectDepth = 256;

    SceneBuilder(AssetDatabase& db, Scene& scene);

    /// Builds every object of a scene document as roots of the scene.
    void BuildScene(const std::string& file, const Json& document);
    /// Builds the one root of a prefab document; `created` sees it once every object exists,
    /// before any field is set (so that the prefab may name itself as an asset).
    GameObject* BuildPrefab(const std::string& file, const Json& document,
                            const std::function<void(GameObject*)>& created);

private:
    /// The ids of one file (or one prefab instance's file); `context` leads its errors with
    /// the instance that brought it in.
    struct Scope {
        std::string context;
        std::string file;
        std::unordered_map<std::string, GameObject*> ids;
    };
    /// Fields of one component, set in pass two.
    struct PendingFields {
        const Scope* scope;
        Component* component;
        const Json* fields;
        std::string object;
        std::string type;
    };

    [[noreturn]] static void Fail(const Scope& scope, const std::string& object,
                                  const std::string& component, const std::string& field,
                                  const std::string& reason);
    void CheckDocument(const Scope& scope, const Json& document, bool prefab) const;
    GameObject* BuildObject(Scope& scope, const Json& entry, Transform* parent,
                            const std::string& position);
    GameObject* BuildInstance(Scope& scope, const Json& entry, const std::string& label,
                              Transform* parent, const Scope*& inner);
    void Register(Scope& scope, const std::string& id, GameObject* object,
                  const std::string& label) const;
    void ApplyProperties(const Scope& scope, const Json& entry, GameObject* object,
                         const std::string& label) const;
    void ApplyTransform(const Scope& scope, const Json& transform, GameObject* object,
                        const std::string& label) const;
    void AddComponents(const Scope& scope, const Json& list, GameObject* object,
                       const std::string& label);
    void ApplyOverride(const Scope& outer, const Scope& inner, GameObject* root, const Json& entry,
                       const std::string& label, size_t index);
    void AssignFields();
    static Object* Resolve(const Scope& scope, const std::string& id, const std::string* component);

    AssetDatabase& db_;
    Scene& scene_;
    std::deque<Scope> scopes_;
    std::vector<PendingFields> pending_;
    std::vector<std::string> prefabStack_;  // files being expanded, outermost first
    int depth_ = 0;                         // objects being built, outermost first
};

}  // namespace engine::detail
