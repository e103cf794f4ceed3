#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/assets/AssetError.h"
#include "engine/assets/AssetSource.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Subsystem.h"

namespace engine {

class GameObject;
class Scene;

namespace detail {
class DocumentCache;
class SceneBuilder;
}  // namespace detail

/// The assets of one runtime: data assets, prefab templates and other modules' asset kinds,
/// each loaded once and kept until the runtime ends (scene loads keep them). Paths are
/// relative to the asset root and '/'-separated ("events/Win.json").
///
/// Files by kind:
/// - a data asset: `{"type": "GameEvent", "fields": {...}}`, made through the class registry
///   and filled through its designer fields;
/// - a prefab: `{"objects": [ one object ]}` in the scene-file form; its template is built
///   once into a holding scene that is never woken, never searched by Find, and copied by
///   Object::Instantiate;
/// - anything a registered loader handles (see RegisterLoader).
///
/// A failed load leaves nothing behind: the assets and prefabs it loaded on the way are
/// dropped again, and the error (AssetError) names the file and the place.
class AssetDatabase final : public Subsystem {
public:
    AssetDatabase();
    ~AssetDatabase() override;

    /// The database of the current runtime, made on first use.
    static AssetDatabase& Current();

    /// Folder that new databases read from. Defaults to the repository's assets folder; the
    /// app points it at its content folder. Databases made earlier keep their root.
    static void SetDefaultRoot(std::filesystem::path folder);
    static std::filesystem::path defaultRoot();
    /// This database's folder. Set it before loading: loaded assets keep the paths they had.
    void SetRoot(std::filesystem::path folder);
    const std::filesystem::path& root() const { return root_; }

    /// The asset at `path` as a T (T = GameObject loads a prefab template). Throws AssetError
    /// when it can't be loaded or is not a T.
    template <class T>
    T* Load(std::string_view path);
    /// The asset at `path`, whatever its kind. Throws AssetError.
    Object* LoadObject(std::string_view path);
    /// The template of the prefab at `path`. Throws AssetError.
    GameObject* LoadPrefab(std::string_view path);
    /// The asset under `resources/` named `name` without its extension
    /// ("Materials/OutlineMask" finds resources/Materials/OutlineMask.json). Throws AssetError
    /// when no file or more than one has that name.
    Object* LoadResource(std::string_view name);
    /// True when `path` is loaded in this database.
    bool isLoaded(std::string_view path) const;
    /// The layer the project's layer table (LayerTable::kPath under the root) names `name`,
    /// or -1 when it names none so; without a table only "Default" (0) is known. Throws
    /// AssetError naming the table when it can't be read or is unsound.
    int NameToLayer(std::string_view name);

    /// Builds the objects of the scene file `path` (relative to the root, or absolute) into
    /// `scene`: every object and component first, then every field, so references may point
    /// forward. Runs inside a Runtime::LifecycleHold; nothing wakes. On an error the objects
    /// it added to `scene` and the assets it loaded are gone again and AssetError is thrown.
    void BuildScene(const std::string& path, Scene& scene);

    /// Adds a loader for another module's asset kind, for every runtime:
    /// - `extensionOrType` starting with '.' is a file-name ending (".wav", ".anim.json"); the
    ///   longest registered ending of a file wins. ".json" itself stays with the database.
    /// - otherwise it is the "type" of a JSON data asset (`{"type": "AnimatorController",
    ///   ...}`): the loader gets that file in place of the field-by-field filling.
    /// A key registered twice keeps its first loader (the second is logged as an error).
    static void RegisterLoader(std::string extensionOrType, AssetLoader loader);
    /// Installs this module's scene-file loader in the SceneManager. Done when the library
    /// loads; call it again after a test replaced the loader.
    static void InstallSceneLoader();

private:
    friend class detail::SceneBuilder;
    struct Impl;
    struct Transaction;

    [[noreturn]] void ThrowWrongType(std::string_view path, const Object& asset,
                                     const std::string& wanted) const;
    /// The database's name for `path`: root-relative when inside the root, else absolute.
    std::string KeyOf(std::string_view path) const;
    std::filesystem::path FileOf(const std::string& key) const;
    detail::DocumentCache& documents();
    Object* LoadJsonAsset(const std::string& key);
    Object* LoadWith(const AssetLoader& loader, const std::string& key);
    void Insert(const std::string& key, std::unique_ptr<Object> asset, GameObject* prefab);

    std::filesystem::path root_;
    std::unique_ptr<Impl> impl_;
};

template <class T>
T* AssetDatabase::Load(std::string_view path) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return LoadPrefab(path);
    } else {
        Object* asset = LoadObject(path);
        if (auto* t = dynamic_cast<T*>(asset))
            return t;
        const ClassInfo& info = ClassOf<T>();
        ThrowWrongType(path, *asset, info.registered() ? info.name() : typeid(T).name());
    }
}

}  // namespace engine
