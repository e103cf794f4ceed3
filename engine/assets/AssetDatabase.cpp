/*
 * Turns a path into a cached object: the path becomes a key, the cache is asked first, and a miss
 * goes to a registered loader, the field-by-field filling of a JSON data asset, or the prefab
 * builder. Loads nest, since a loader or a field may load further assets. Each runs in a
 * Transaction, and the staged list they share lets a failed one remove what it and the loads
 * inside it added. Loaders are shared by the whole process, while cache, documents and holding
 * scene belong to one database.
 */
#include "engine/assets/AssetDatabase.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/LayerTable.h"
#include "engine/assets/detail/DocumentCache.h"
#include "engine/assets/detail/JsonValue.h"
#include "engine/assets/detail/SceneBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// Endings sit in a vector because a lookup compares them with the end of a key; type names match
// exactly, so a map serves them.
struct LoaderRegistry {
    std::vector<std::pair<std::string, AssetLoader>> extensions;
    std::unordered_map<std::string, AssetLoader> types;
};

LoaderRegistry& Loaders() {
    // Built on the first call, so static initialisers in other source files can register loaders
    // in whatever order they run.
    static LoaderRegistry registry;
    return registry;
}

fs::path& DefaultRootSetting() {
    static fs::path root = HS_DEFAULT_ASSET_ROOT;
    return root;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

/// The loader of the longest registered file-name ending of `key`.
const AssetLoader* ExtensionLoader(const std::string& key) {
    const AssetLoader* best = nullptr;
    size_t length = 0;
    for (const auto& [ending, loader] : Loaders().extensions) {
        // Only a strictly longer ending replaces the best so far: with ".wav" (4) and ".loop.wav"
        // (9) registered, "Hit.loop.wav" gets the second. The pointer leads into the registry's
        // vector, so it holds only until another ending is registered.
        if (ending.size() > length && EndsWith(key, ending)) {
            best = &loader;
            length = ending.size();
        }
    }
    return best;
}

std::string StemOf(const std::string& key) {
    std::string file = fs::path(key).filename().string();
    // Cuts at the first dot, not the last: "audio/Run.anim.json" gives "Run".
    return file.substr(0, file.find('.'));
}

fs::path Normal(fs::path folder) {
    fs::path p = fs::absolute(folder).lexically_normal();
    // A folder written with a closing slash has an empty last element after normalising; its
    // parent is the same folder without it, so "assets/" and "assets" give one root.
    if (!p.has_filename() && p.has_parent_path())
        p = p.parent_path();
    return p;
}

struct SceneLoaderInstaller {
    SceneLoaderInstaller() { AssetDatabase::InstallSceneLoader(); }
} g_sceneLoaderInstaller;

}  // namespace

struct AssetDatabase::Impl {
    // One of the two pointers is set: a data asset is owned here, a prefab template is only
    // pointed to. A null `prefab` is how the lookups tell the kinds apart.
    struct Entry {
        std::unique_ptr<Object> asset;
        GameObject* prefab = nullptr;  // owned by `holding`
    };
    detail::DocumentCache documents;
    std::unordered_map<std::string, Entry> cache;
    std::unordered_map<std::string, std::string> resources;  // resource name -> key
    std::vector<std::string> staged;   // keys loaded since the outermost open load began
    std::vector<std::string> loading;  // keys whose loader runs now, outermost first
    int depth = 0;
    // Declared last so that templates go before the assets they use.
    Scene holding{"Prefabs", -1};

    /// Marks `key` as loading while it lives; loading it again meanwhile is a cycle.
    struct Loading {
        // The list is in nesting order, so everything from the earlier occurrence on forms the
        // cycle: with A, B and C loading, asking for B reports "B: asset cycle: B -> C -> B".
        // Throwing here leaves the list as it was, because the destructor of an unfinished object
        // doesn't run.
        Loading(Impl& i, const std::string& key) : impl(i) {
            auto& list = impl.loading;
            if (auto it = std::find(list.begin(), list.end(), key); it != list.end()) {
                std::string chain;
                for (; it != list.end(); ++it)
                    chain += *it + " -> ";
                throw AssetError(key + ": asset cycle: " + chain + key);
            }
            list.push_back(key);
        }
        ~Loading() { impl.loading.pop_back(); }
        Loading(const Loading&) = delete;
        Loading& operator=(const Loading&) = delete;
        Impl& impl;
    };

    // Undoes loads, newest first, until `staged` is back to `mark` keys. With three keys staged
    // and a mark of 1, the third and then the second go, and the first stays for the load outside.
    void RollBack(size_t mark) {
        while (staged.size() > mark) {
            auto it = cache.find(staged.back());
            staged.pop_back();
            if (it == cache.end())
                continue;
            // Still in the builder's scratch scene when its build failed: that scene frees it.
            if (it->second.prefab != nullptr)
                holding.TakeRoot(it->second.prefab);
            cache.erase(it);
        }
    }
};

/// One load, possibly inside another: when it fails, what it added to the cache goes again.
struct AssetDatabase::Transaction {
    explicit Transaction(Impl& i) : impl(i), mark(i.staged.size()) { ++impl.depth; }
    // An inner commit leaves its keys staged, because an outer load that fails later must still
    // drop them. Only the commit of the outermost load empties the list, which makes its assets
    // permanent.
    ~Transaction() {
        --impl.depth;
        if (!committed)
            impl.RollBack(mark);
        else if (impl.depth == 0)
            impl.staged.clear();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit() { committed = true; }

    Impl& impl;
    size_t mark;
    bool committed = false;
};

AssetDatabase::AssetDatabase()
    : root_(Normal(DefaultRootSetting())), impl_(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete, since unique_ptr needs the full type to delete it.
AssetDatabase::~AssetDatabase() = default;

AssetDatabase& AssetDatabase::Current() {
    return Runtime::Current().GetOrAdd<AssetDatabase>();
}

void AssetDatabase::SetDefaultRoot(fs::path folder) {
    DefaultRootSetting() = std::move(folder);
}

fs::path AssetDatabase::defaultRoot() {
    return DefaultRootSetting();
}

void AssetDatabase::SetRoot(fs::path folder) {
    root_ = Normal(std::move(folder));
}

std::string AssetDatabase::KeyOf(std::string_view path) const {
    fs::path p = fs::path(path).lexically_normal();
    if (p.is_absolute()) {
        // An absolute path inside the root becomes relative, so both spellings share one cache
        // entry: under the root /game/assets, "/game/assets/audio/Hit.wav" gives "audio/Hit.wav".
        // A path outside would start with "..", and stays absolute.
        fs::path relative = p.lexically_relative(root_);
        if (!relative.empty() && *relative.begin() != "..")
            return relative.generic_string();
    }
    return p.generic_string();
}

fs::path AssetDatabase::FileOf(const std::string& key) const {
    fs::path p(key);
    return p.is_absolute() ? p : root_ / p;
}

detail::DocumentCache& AssetDatabase::documents() {
    return impl_->documents;
}

bool AssetDatabase::isLoaded(std::string_view path) const {
    return impl_->cache.count(KeyOf(path)) != 0;
}

void AssetDatabase::Insert(const std::string& key, std::unique_ptr<Object> asset,
                           GameObject* prefab) {
    impl_->cache.emplace(key, Impl::Entry{std::move(asset), prefab});
    impl_->staged.push_back(key);
}

void AssetDatabase::ThrowWrongType(std::string_view path, const Object& asset,
                                   const std::string& wanted) const {
    throw AssetError(KeyOf(path) + ": is a " + asset.GetClassInfo().name() + ", not a " + wanted);
}

Object* AssetDatabase::LoadObject(std::string_view path) {
    const std::string key = KeyOf(path);
    if (auto it = impl_->cache.find(key); it != impl_->cache.end())
        return it->second.prefab != nullptr ? it->second.prefab : it->second.asset.get();
    // Asked before the plain JSON case, so that a file ending in a registered ".anim.json" reaches
    // its loader although it also ends in ".json".
    if (const AssetLoader* loader = ExtensionLoader(key))
        return LoadWith(*loader, key);
    if (EndsWith(key, ".json"))
        return LoadJsonAsset(key);
    const std::string ending = fs::path(key).extension().string();
    throw AssetError(key + ": no loader for " +
                     (ending.empty() ? "files without an ending" : "'" + ending + "' files"));
}

// The asset enters the cache only after its loader has returned, so a loader that asks for its own
// key, directly or through other loaders, meets the cycle check and not a half-made object.
Object* AssetDatabase::LoadWith(const AssetLoader& loader, const std::string& key) {
    Transaction transaction(*impl_);
    Impl::Loading loading(*impl_, key);
    AssetSource source{key, FileOf(key), {}};
    source.text = detail::ReadFileText(source.file, key);
    std::unique_ptr<Object> asset;
    try {
        asset = loader(source);
    } catch (const std::exception& e) {
        const std::string reason = e.what();
        // A message that already starts with this key is kept as it is. One from a nested load
        // names another file and gets this key in front, as in "a.json: b.wav: reason", which
        // shows the way to the failure.
        throw AssetError(reason.starts_with(key + ":") ? reason : key + ": " + reason);
    }
    if (!asset)
        throw AssetError(key + ": its loader made nothing");
    if (asset->name().empty())
        asset->SetName(StemOf(key));
    // Taken before the move below hands ownership to the cache.
    Object* raw = asset.get();
    Insert(key, std::move(asset), nullptr);
    transaction.Commit();
    return raw;
}

Object* AssetDatabase::LoadJsonAsset(const std::string& key) {
    // Nested loads may parse further files while this reference is in use; each document has its
    // own allocation, so a growing cache doesn't move it.
    const detail::Json& document = impl_->documents.Get(key, FileOf(key));
    if (!document.is_object())
        throw AssetError(key + ": the file must hold a JSON object, not " +
                         detail::JsonKindName(document));
    // Checked before "type", so a file with both keys is treated as a prefab.
    if (document.contains("objects"))
        return LoadPrefab(key);
    auto type = document.find("type");
    if (type == document.end())
        throw AssetError(key + ": neither a data asset (\"type\") nor a prefab (\"objects\")");
    if (!type->is_string())
        throw AssetError(key + ": \"type\" must be a class name, not " +
                         detail::JsonKindName(*type));
    const std::string& typeName = type->get_ref<const std::string&>();
    // LoadWith reads the file's text again for the loader; the parsed document only served to find
    // the type.
    if (auto it = Loaders().types.find(typeName); it != Loaders().types.end())
        return LoadWith(it->second, key);

    const ClassInfo* info = ClassRegistry::Find(typeName);
    if (info == nullptr)
        throw AssetError(key + ": unknown asset type '" + typeName + "'");
    if (!info->creatable() || info->IsA(ClassOf<Component>()) || info->IsA(ClassOf<GameObject>()))
        throw AssetError(key + ": '" + typeName + "' can't be made as a data asset");
    // Being strict here turns a misspelt "fields" into an error, where it would otherwise give an
    // asset with default values.
    for (const auto& [name, value] : document.items())
        if (name != "type" && name != "fields")
            throw AssetError(key + ": unknown key '" + name + "'");
    auto fields = document.find("fields");
    if (fields != document.end() && !fields->is_object())
        throw AssetError(key + ": \"fields\" must be a JSON object, not " +
                         detail::JsonKindName(*fields));

    // No Loading mark is set on this path, as it would refuse assets that name each other. If A
    // names B and B names A, the request for A made from B is answered from the cache with an
    // object whose fields may not all be read yet.
    Transaction transaction(*impl_);
    std::unique_ptr<Object> asset(info->Create());
    asset->SetName(StemOf(key));
    Object* raw = asset.get();
    // In the cache before its fields are read, so that assets may name each other.
    Insert(key, std::move(asset), nullptr);
    if (fields != document.end()) {
        for (const auto& [name, value] : fields->items()) {
            const ClassInfo* owner = nullptr;
            const FieldInfo* field = info->FindField(name, &owner);
            if (field == nullptr)
                throw AssetError(key + ": field '" + name + "': unknown field");
            try {
                Value v = detail::ToValue(value, *this, nullptr);
                // The pointer comes from the class that FindField reported as the field's owner,
                // which need not be the asset's own class.
                field->read(owner->SelfOf(raw), v);
            } catch (const std::exception& e) {
                throw AssetError(key + ": field '" + name + "': " + e.what());
            }
        }
    }
    transaction.Commit();
    return raw;
}

int AssetDatabase::NameToLayer(std::string_view name) {
    std::error_code error;
    // With an error_code, exists() returns false on failure and doesn't throw, so a path that
    // can't be examined counts as having no table.
    if (!fs::exists(FileOf(LayerTable::kPath), error))
        return name == "Default" ? 0 : -1;
    const LayerTable* table = Load<LayerTable>(LayerTable::kPath);
    // Loading only fills the fields, so an unsound table loads and stays cached. Checking on each
    // call makes later lookups fail with the same message.
    if (std::string problem = table->Problem(); !problem.empty())
        throw AssetError(std::string(LayerTable::kPath) + ": " + problem);
    return table->NameToLayer(name);
}

GameObject* AssetDatabase::LoadPrefab(std::string_view path) {
    const std::string key = KeyOf(path);
    if (auto it = impl_->cache.find(key); it != impl_->cache.end()) {
        if (it->second.prefab == nullptr)
            ThrowWrongType(key, *it->second.asset, "prefab");
        return it->second.prefab;
    }
    Transaction transaction(*impl_);
    Impl::Loading loading(*impl_, key);
    const detail::Json& document = impl_->documents.Get(key, FileOf(key));
    if (document.is_object() && !document.contains("objects"))
        throw AssetError(key + ": not a prefab (it has no \"objects\")");
    // Built aside and moved to the holding scene only once it is complete.
    Scene scratch("Prefab", -1);
    Runtime::LifecycleHold hold(Runtime::Current());
    detail::SceneBuilder builder(*this, scratch);
    // The callback caches the root while the build is still running; from then on a request for
    // this key is answered by the cache, ahead of the cycle check. If the build fails after that,
    // the transaction removes the entry again.
    GameObject* root =
        builder.BuildPrefab(key, document, [&](GameObject* built) { Insert(key, nullptr, built); });
    impl_->holding.AddRoot(scratch.TakeRoot(root));
    transaction.Commit();
    return root;
}

Object* AssetDatabase::LoadResource(std::string_view name) {
    const std::string wanted(name);
    if (auto it = impl_->resources.find(wanted); it != impl_->resources.end())
        return LoadObject(it->second);
    // The last element is the file to look for and the rest its folder: "Materials/OutlineMask"
    // searches resources/Materials for the stem "OutlineMask".
    const fs::path relative = (fs::path("resources") / wanted).lexically_normal();
    const fs::path folder = root_ / relative.parent_path();
    const std::string stem = relative.filename().string();
    std::vector<std::string> found;
    std::error_code ec;
    // With an error_code a missing folder gives an empty range, which ends in the "no resource"
    // error below. stem() drops just the last ending, so "Run.anim.json" answers to "Run.anim" and
    // not to "Run".
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().stem() == stem)
            found.push_back((relative.parent_path() / entry.path().filename()).generic_string());
    // Directory order is unspecified; sorting keeps the message about several matches the same
    // from run to run.
    std::sort(found.begin(), found.end());
    if (found.empty())
        throw AssetError(relative.generic_string() + ": no resource of that name in " +
                         folder.string());
    if (found.size() > 1) {
        std::string names;
        for (const auto& f : found)
            names += (names.empty() ? "" : ", ") + f;
        throw AssetError(relative.generic_string() +
                         ": more than one resource has that name: " + names);
    }
    Object* asset = LoadObject(found.front());
    // Remembered only after the load succeeded, so a name that failed is searched for again next
    // time.
    impl_->resources.emplace(wanted, found.front());
    return asset;
}

void AssetDatabase::BuildScene(const std::string& path, Scene& scene) {
    const std::string key = KeyOf(path);
    Transaction transaction(*impl_);
    Runtime::LifecycleHold hold(Runtime::Current());
    const size_t before = scene.roots().size();
    try {
        // Parsed directly and not through the document cache, so each load of a scene sees the
        // file as it is on disk now.
        const detail::Json document =
            detail::ParseJson(detail::ReadFileText(FileOf(key), key), key);
        detail::SceneBuilder builder(*this, scene);
        builder.BuildScene(key, document);
    } catch (...) {
        // Roots are taken off the end down to the old count, so those the scene held before stay.
        // This happens before the transaction unwinds, so the objects go ahead of the assets they
        // may use.
        while (scene.roots().size() > before)
            scene.TakeRoot(scene.roots().back().get());
        throw;
    }
    transaction.Commit();
}

void AssetDatabase::RegisterLoader(std::string extensionOrType, AssetLoader loader) {
    auto& registry = Loaders();
    // The first reason that applies is logged and the loader dropped. Nothing is thrown, so the
    // caller isn't told.
    const char* refused = !loader                      ? "the loader is empty"
                          : extensionOrType.empty()    ? "the key is empty"
                          : extensionOrType == "."     ? "the key names no file ending"
                          : extensionOrType == ".json" ? "JSON files stay with the database"
                                                       : nullptr;
    if (refused != nullptr) {
        Log::Error("Asset loader for '" + extensionOrType + "' refused: " + refused);
        return;
    }
    bool taken = false;
    // front() needs a non-empty string, which the refusals above ensure.
    if (extensionOrType.front() == '.') {
        for (const auto& [ending, existing] : registry.extensions)
            taken = taken || ending == extensionOrType;
        if (!taken)
            registry.extensions.emplace_back(extensionOrType, std::move(loader));
    } else {
        // emplace leaves an existing entry alone and reports false, so the first loader stays.
        taken = !registry.types.emplace(extensionOrType, std::move(loader)).second;
    }
    if (taken)
        Log::Error("Asset loader for '" + extensionOrType + "' is registered twice");
}

void AssetDatabase::InstallSceneLoader() {
    // The database is looked up when a scene loads, not when the loader is installed, so one
    // installation serves successive runtimes.
    SceneManager::SetSceneLoader([](const std::string& path, Scene& scene) {
        AssetDatabase::Current().BuildScene(path, scene);
    });
}

}  // namespace engine
