/*
 * Builds scene and prefab JSON into live objects. BuildObject walks the entries depth first,
 * creating objects, setting tag, layer, transform and active state at once, and queuing component
 * fields in pending_; AssignFields then sets those fields once the ids of the whole build are
 * known. A prefab instance is expanded in place through BuildInstance, with an id scope of its own
 * whose ids the outer file can reach by a prefixed name. Scopes and JSON documents are held by
 * pointer from the first pass to the second, so both must stay put until AssignFields returns.
 * Errors leave through Fail, which adds the place.
 */
#include "engine/assets/detail/SceneBuilder.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LayerTable.h"
#include "engine/assets/detail/DocumentCache.h"
#include "engine/assets/detail/JsonValue.h"
#include "engine/core/Registration.h"
#include "engine/core/Scene.h"

namespace engine::detail {
namespace {

// A key outside these lists is an error, so a misspelt key stops the build instead of being
// ignored.
constexpr std::string_view kObjectKeys[] = {"id",     "name",      "tag",        "layer",
                                            "active", "transform", "components", "children"};
// "overrides" is accepted only beside "prefab"; BuildObject relies on that when it dereferences
// the instance's scope.
constexpr std::string_view kInstanceKeys[] = {"prefab",     "overrides", "id",     "name",
                                              "tag",        "layer",     "active", "transform",
                                              "components", "children"};
constexpr std::string_view kComponentKeys[] = {"type", "enabled", "fields"};
// An override with "component" is checked against this list and one without it against the next,
// so a single override can't change both a component and its object.
constexpr std::string_view kComponentOverrideKeys[] = {"target", "component", "enabled", "fields"};
constexpr std::string_view kObjectOverrideKeys[] = {"target", "name",   "tag",
                                                    "layer",  "active", "transform"};
constexpr std::string_view kTransformKeys[] = {"position", "rotation", "scale"};

bool Allowed(std::span<const std::string_view> keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

/// The string at `key` of `entry`, or null when absent; `fail` gets the reason otherwise.
template <class F>
const std::string* StringAt(const Json& entry, const char* key, F&& fail) {
    // `fail` must throw: if it returned, a value of the wrong type would come back as null and
    // pass for an absent key. The result points into the JSON document and lives no longer than it
    // does.
    auto it = entry.find(key);
    if (it == entry.end())
        return nullptr;
    if (!it->is_string())
        fail(std::string("\"") + key + "\" must be a string, got " + JsonKindName(*it));
    return it->template get_ptr<const std::string*>();
}

// IsA also accepts derived classes, so asking for a base type gives the first component of any
// class below it, in the object's component order.
Component* FirstComponentOf(const GameObject& object, const ClassInfo& type) {
    for (const auto& c : object.components())
        if (c->GetClassInfo().IsA(type))
            return c.get();
    return nullptr;
}

// Components carry a name of their own, so it has to be changed along with the object's.
void Rename(GameObject& object, const std::string& name) {
    object.SetName(name);
    for (const auto& c : object.components())
        c->SetName(name);
}

}  // namespace

SceneBuilder::SceneBuilder(AssetDatabase& db, Scene& scene) : db_(db), scene_(scene) {}

// Empty parts are left out: file "a.json", object "Door" and reason "bad" give "a.json: object
// 'Door': bad", while a failure of the file itself reads "a.json: bad". For an instance,
// scope.context comes first and names the entries that led to it.
void SceneBuilder::Fail(const Scope& scope, const std::string& object, const std::string& component,
                        const std::string& field, const std::string& reason) {
    std::string place;
    if (!object.empty())
        place += " object '" + object + "'";
    if (!component.empty())
        place += " component '" + component + "'";
    if (!field.empty())
        place += " field '" + field + "'";
    throw AssetError(scope.context + scope.file + ":" + place + (place.empty() ? " " : ": ") +
                     reason);
}

void SceneBuilder::BuildScene(const std::string& file, const Json& document) {
    // The reference stays valid while nested instances append more scopes, because a deque doesn't
    // move its elements when it grows at the end. A vector here would leave this reference and the
    // scope pointers in pending_ dangling.
    Scope& scope = scopes_.emplace_back(Scope{{}, file, {}});
    CheckDocument(scope, document, false);
    // The stack is compared with database keys in BuildInstance, so `file` must be in key form for
    // a cycle back to this file to be noticed.
    prefabStack_.push_back(file);
    const Json& objects = document["objects"];
    for (size_t i = 0; i < objects.size(); ++i)
        BuildObject(scope, objects[i], nullptr, "objects[" + std::to_string(i) + "]");
    prefabStack_.pop_back();
    // Runs after the last root is built, so a field of the first object may refer to the last one.
    AssignFields();
}

GameObject* SceneBuilder::BuildPrefab(const std::string& file, const Json& document,
                                      const std::function<void(GameObject*)>& created) {
    Scope& scope = scopes_.emplace_back(Scope{{}, file, {}});
    CheckDocument(scope, document, true);
    prefabStack_.push_back(file);
    GameObject* root = BuildObject(scope, document["objects"][0], nullptr, "objects[0]");
    prefabStack_.pop_back();
    // The callback must come before AssignFields, which may load assets while it converts field
    // values.
    created(root);
    AssignFields();
    return root;
}

// Callers index "objects" without looking, and a prefab's first element too, so this must run
// before them: the const operator[] of the JSON library has no defined result for a missing key. A
// scene may hold an empty array; a prefab may not.
void SceneBuilder::CheckDocument(const Scope& scope, const Json& document, bool prefab) const {
    if (!document.is_object())
        Fail(scope, "", "", "",
             std::string("the file must hold a JSON object, not ") + JsonKindName(document));
    for (const auto& [key, value] : document.items())
        if (key != "objects")
            Fail(scope, "", "", "", "unknown key '" + key + "'");
    auto objects = document.find("objects");
    if (objects == document.end() || !objects->is_array())
        Fail(scope, "", "", "", "needs an \"objects\" array");
    if (prefab && objects->size() != 1)
        Fail(scope, "", "", "",
             "a prefab holds exactly one root object, not " + std::to_string(objects->size()));
}

// `position` is the path inside the file, such as "objects[0].children[2]", and serves as the
// label when the entry has neither name nor id. The steps go from the prefab's content to this
// file's changes, so later ones replace what earlier ones set.
GameObject* SceneBuilder::BuildObject(Scope& scope, const Json& entry, Transform* parent,
                                      const std::string& position) {
    if (!entry.is_object())
        Fail(scope, position, "", "",
             std::string("an object entry must be a JSON object, not ") + JsonKindName(entry));
    auto failAt = [&](const std::string& label) {
        return [&scope, label](const std::string& reason) { Fail(scope, label, "", "", reason); };
    };
    // Each read is labelled with the best thing known so far: a bad id is reported by position, a
    // bad name by id if there is one.
    const std::string* id = StringAt(entry, "id", failAt(position));
    const std::string* name = StringAt(entry, "name", failAt(id ? *id : position));
    const std::string label = name ? *name : id ? *id : position;
    // depth_ runs on through prefab instances, so the limit holds for the expanded tree and not
    // per file. An instance takes two levels, one for its entry and one for the prefab's root
    // built beneath it.
    if (depth_ >= kMaxObjectDepth)
        Fail(scope, label, "", "",
             "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    // The destructor lowers the count on a throw as well as on a normal return.
    struct Nesting {
        explicit Nesting(int& d) : depth(d) { ++depth; }
        ~Nesting() { --depth; }
        int& depth;
    } nesting(depth_);
    const bool instance = entry.contains("prefab");
    for (const auto& [key, value] : entry.items())
        if (!Allowed(instance ? std::span<const std::string_view>(kInstanceKeys) : kObjectKeys,
                     key))
            Fail(scope, label, "", "", "unknown key '" + key + "'");

    GameObject* object = nullptr;
    const Scope* inner = nullptr;
    if (instance) {
        object = BuildInstance(scope, entry, label, parent, inner);
        // The root already has the name its prefab gave it; without a "name" here, it keeps that
        // one.
        if (name)
            Rename(*object, *name);
    } else {
        object = GameObject::CreateIn(scene_, name ? *name : id ? *id : "GameObject", parent);
    }
    // With id "door", an inner id "hinge" becomes "door/hinge" in this scope, and one that the
    // prefab itself got from a nested instance, "hinge/bolt", becomes "door/hinge/bolt". An
    // instance without an id keeps its insides out of reach of this file's references, though its
    // own overrides can still target them.
    if (id) {
        Register(scope, *id, object, label);
        if (inner != nullptr)
            for (const auto& [innerId, innerObject] : inner->ids)
                scope.ids.emplace(*id + "/" + innerId, innerObject);
    }
    // For an instance this changes the prefab's root, and only where the entry has the key.
    ApplyProperties(scope, entry, object, label);
    if (auto it = entry.find("components"); it != entry.end())
        AddComponents(scope, *it, object, label);
    if (auto it = entry.find("children"); it != entry.end()) {
        if (!it->is_array())
            Fail(scope, label, "", "",
                 std::string("\"children\" must be an array, not ") + JsonKindName(*it));
        for (size_t i = 0; i < it->size(); ++i)
            BuildObject(scope, (*it)[i], object->transform(),
                        position + ".children[" + std::to_string(i) + "]");
    }
    // Overrides come last, so one without a target can also reach components that this entry has
    // just added to the root. Their fields are queued behind the prefab's own and therefore win in
    // AssignFields.
    if (auto it = entry.find("overrides"); it != entry.end()) {
        if (!it->is_array())
            Fail(scope, label, "", "",
                 std::string("\"overrides\" must be an array, not ") + JsonKindName(*it));
        for (size_t i = 0; i < it->size(); ++i)
            ApplyOverride(scope, *inner, object, (*it)[i], label, i);
    }
    return object;
}

// The prefab's document is built anew under `parent` for each instance; no finished object is
// copied. `inner` is set only on success and points into scopes_, so it stays good for the rest of
// the build.
GameObject* SceneBuilder::BuildInstance(Scope& scope, const Json& entry, const std::string& label,
                                        Transform* parent, const Scope*& inner) {
    const Json& prefab = entry["prefab"];
    if (!prefab.is_string())
        Fail(scope, label, "", "",
             std::string("\"prefab\" must be a path string, not ") + JsonKindName(prefab));
    const std::string key = db_.KeyOf(prefab.get<std::string>());
    auto seen = std::find(prefabStack_.begin(), prefabStack_.end(), key);
    // If A holds B and B holds A again, the message reads "prefab cycle: A -> B -> A". Files
    // further out than the first A are left out. Without this check the expansion would go on
    // until the depth limit stopped it.
    if (seen != prefabStack_.end()) {
        std::string chain;
        for (auto it = seen; it != prefabStack_.end(); ++it)
            chain += *it + " -> ";
        Fail(scope, label, "", "", "prefab cycle: " + chain + key);
    }
    // pending_ will hold pointers into this document, so it must stay at the same address until
    // AssignFields is done.
    const Json* document = nullptr;
    // The loading error is thrown again as the reason of a new one, which adds the object that
    // asked for the prefab.
    try {
        document = &db_.documents().Get(key, db_.FileOf(key));
    } catch (const AssetError& e) {
        Fail(scope, label, "", "", e.what());
    }
    // The contexts chain up: an error in door.json, placed by object 'Door' of level.json, starts
    // with "level.json: object 'Door': door.json:".
    std::string context = scope.context + scope.file + ": object '" + label + "': ";
    Scope& nested = scopes_.emplace_back(Scope{std::move(context), key, {}});
    CheckDocument(nested, *document, true);
    prefabStack_.push_back(key);
    GameObject* root = BuildObject(nested, (*document)["objects"][0], parent, "objects[0]");
    prefabStack_.pop_back();
    inner = &nested;
    return root;
}

// Refusing '/' keeps the prefixed names built in BuildObject unambiguous: the text before the
// first '/' is one id of this file, and ids are unique, so two instances can't produce the same
// name.
void SceneBuilder::Register(Scope& scope, const std::string& id, GameObject* object,
                            const std::string& label) const {
    if (id.empty())
        Fail(scope, label, "", "", "an id can't be empty");
    if (id.find('/') != std::string::npos)
        Fail(scope, label, "", "", "id '" + id + "' can't contain '/' (it names prefab insides)");
    if (!scope.ids.emplace(id, object).second)
        Fail(scope, label, "", "", "duplicate id '" + id + "'");
}

// Absent keys leave the object as it is, which lets new objects, prefab instances and overrides
// share this method. It doesn't handle "name"; the callers do.
void SceneBuilder::ApplyProperties(const Scope& scope, const Json& entry, GameObject* object,
                                   const std::string& label) const {
    auto fail = [&](const std::string& reason) { Fail(scope, label, "", "", reason); };
    if (const std::string* tag = StringAt(entry, "tag", fail))
        object->SetTag(*tag);
    if (auto it = entry.find("layer"); it != entry.end()) {
        if (it->is_string()) {
            const auto& name = it->get_ref<const std::string&>();
            const int layer = db_.NameToLayer(name);
            if (layer < 0)
                fail("unknown layer '" + name + "' (layer names come from " + LayerTable::kPath +
                     ")");
            object->SetLayer(layer);
        } else {
            if (!it->is_number_integer())
                fail(std::string("\"layer\" must be a layer name or a whole number 0..31, not ") +
                     JsonKindName(*it));
            // The range is checked at 64 bits, before narrowing to int, so a huge number can't
            // wrap into 0..31. An unsigned value too big for int64_t turns negative and is refused
            // too. A value written as 3.0 is not an integer in JSON terms and has failed above.
            const auto layer = it->get<int64_t>();
            if (layer < 0 || layer > 31)
                fail("layer " + std::to_string(layer) + " is outside 0..31");
            object->SetLayer(static_cast<int>(layer));
        }
    }
    if (auto it = entry.find("transform"); it != entry.end())
        ApplyTransform(scope, *it, object, label);
    if (auto it = entry.find("active"); it != entry.end()) {
        if (!it->is_boolean())
            fail(std::string("\"active\" must be true or false, not ") + JsonKindName(*it));
        object->SetActive(it->get<bool>());
    }
}

// Runs in the first pass, since a transform can't refer to other objects and needs no waiting.
// Parts that aren't given keep their current value, so an override may move an object without
// touching its scale.
void SceneBuilder::ApplyTransform(const Scope& scope, const Json& transform, GameObject* object,
                                  const std::string& label) const {
    if (!transform.is_object())
        Fail(scope, label, "Transform", "",
             std::string("\"transform\" must be a JSON object, not ") + JsonKindName(transform));
    Transform* t = object->transform();
    for (const auto& [key, value] : transform.items()) {
        if (!Allowed(kTransformKeys, key))
            Fail(scope, label, "Transform", key, "unknown field");
        // Only conversion and assignment are inside the try; the unknown-field error above already
        // has its place and would otherwise get it twice.
        try {
            Value v = ToValue(value, db_, nullptr);
            if (key == "rotation") {
                Quaternion q;
                FieldCodec<Quaternion>::Read(q, v);
                t->SetLocalRotation(q);
            } else {
                Vector3 p;
                FieldCodec<Vector3>::Read(p, v);
                // The key check leaves just three names, so what is neither rotation nor position
                // is scale.
                if (key == "position")
                    t->SetLocalPosition(p);
                else
                    t->SetLocalScale(p);
            }
        } catch (const std::exception& e) {
            Fail(scope, label, "Transform", key, e.what());
        }
    }
}

// Components are created and enabled or disabled now, while their fields wait in pending_, because
// a field may refer to an object that comes later in the file.
void SceneBuilder::AddComponents(const Scope& scope, const Json& list, GameObject* object,
                                 const std::string& label) {
    if (!list.is_array())
        Fail(scope, label, "", "",
             std::string("\"components\" must be an array, not ") + JsonKindName(list));
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        // Stands in for the component in errors until its type is known.
        const std::string where = "components[" + std::to_string(i) + "]";
        if (!entry.is_object())
            Fail(
                scope, label, where, "",
                std::string("a component entry must be a JSON object, not ") + JsonKindName(entry));
        auto it = entry.find("type");
        if (it == entry.end() || !it->is_string())
            Fail(scope, label, where, "", "needs a \"type\" string");
        const std::string& type = it->get_ref<const std::string&>();
        for (const auto& [key, value] : entry.items())
            if (!Allowed(kComponentKeys, key))
                Fail(scope, label, type, "", "unknown key '" + key + "'");
        const ClassInfo* info = ClassRegistry::Find(type);
        if (info == nullptr)
            Fail(scope, label, type, "", "unknown component type");
        if (!info->IsA(ClassOf<Component>()))
            Fail(scope, label, type, "", "'" + type + "' is not a component");
        // Classes derived from Transform are refused as well.
        if (info->IsA(ClassOf<Transform>()))
            Fail(scope, label, type, "", "the Transform is set by the object's \"transform\"");
        if (!info->creatable())
            Fail(scope, label, type, "", "'" + type + "' can't be created");
        Component* component = object->AddComponent(*info);
        if (auto enabled = entry.find("enabled"); enabled != entry.end()) {
            if (!enabled->is_boolean())
                Fail(scope, label, type, "",
                     std::string("\"enabled\" must be true or false, not ") +
                         JsonKindName(*enabled));
            component->SetEnabled(enabled->get<bool>());
        }
        if (auto fields = entry.find("fields"); fields != entry.end()) {
            if (!fields->is_object())
                Fail(scope, label, type, "",
                     std::string("\"fields\" must be a JSON object, not ") + JsonKindName(*fields));
            // The scope and the JSON are kept by address, the two labels by copy. Entries are
            // applied in the order they are queued here.
            pending_.push_back({&scope, component, &*fields, label, type});
        }
    }
}

// Two scopes take part: `inner` finds the target among the prefab's ids, while `outer` is used for
// errors and for references in the new field values. A {"ref": "lamp"} in an override thus means
// the "lamp" of the file that holds the override, not one inside the prefab.
void SceneBuilder::ApplyOverride(const Scope& outer, const Scope& inner, GameObject* root,
                                 const Json& entry, const std::string& label, size_t index) {
    const std::string where = "overrides[" + std::to_string(index) + "]";
    auto fail = [&](const std::string& reason) {
        Fail(outer, label, "", "", where + ": " + reason);
    };
    if (!entry.is_object())
        fail(std::string("an override must be a JSON object, not ") + JsonKindName(entry));
    GameObject* object = root;
    std::string targetLabel = label;
    if (const std::string* target = StringAt(entry, "target", fail)) {
        // The target may be a prefixed id such as "hinge/bolt" when the prefab has instances of
        // its own.
        auto it = inner.ids.find(*target);
        if (it == inner.ids.end())
            fail("target '" + *target + "' is not an id in " + inner.file);
        object = it->second;
        targetLabel = label + "/" + *target;
    }
    const std::string* type = StringAt(entry, "component", fail);
    bool changes = false;
    for (const auto& [key, value] : entry.items()) {
        if (!Allowed(type ? std::span<const std::string_view>(kComponentOverrideKeys)
                          : kObjectOverrideKeys,
                     key))
            fail("unknown key '" + key + "'" +
                 (type ? " (a component override sets \"enabled\" and \"fields\")" : ""));
        // Target and component only select what to change; an override with nothing else is
        // rejected below.
        changes = changes || (key != "target" && key != "component");
    }
    if (!changes)
        fail("the override changes nothing");
    if (type == nullptr) {
        if (const std::string* name = StringAt(entry, "name", fail))
            Rename(*object, *name);
        ApplyProperties(outer, entry, object, targetLabel);
        return;
    }
    const ClassInfo* info = ClassRegistry::Find(*type);
    if (info == nullptr)
        Fail(outer, targetLabel, *type, "", "unknown component type");
    // Takes the first match, so a second component of the same type on that object can't be
    // overridden.
    Component* component = FirstComponentOf(*object, *info);
    if (component == nullptr)
        Fail(outer, targetLabel, *type, "", "the prefab object has no such component");
    if (auto enabled = entry.find("enabled"); enabled != entry.end()) {
        if (!enabled->is_boolean())
            Fail(outer, targetLabel, *type, "",
                 std::string("\"enabled\" must be true or false, not ") + JsonKindName(*enabled));
        component->SetEnabled(enabled->get<bool>());
    }
    if (auto fields = entry.find("fields"); fields != entry.end()) {
        if (!fields->is_object())
            Fail(outer, targetLabel, *type, "",
                 std::string("\"fields\" must be a JSON object, not ") + JsonKindName(*fields));
        // The prefab's fields were queued when it was built, so this entry follows them and its
        // values replace theirs; fields it doesn't name keep the prefab's values.
        pending_.push_back({&outer, component, &*fields, targetLabel, *type});
    }
}

// Goes through pending_ in order. Where a prefab, an instance of it and an outer override set the
// same field, the outermost file was queued last and has the final word.
void SceneBuilder::AssignFields() {
    for (const PendingFields& p : pending_) {
        const Scope& scope = *p.scope;
        // Each entry resolves ids in the scope it was queued with, so the same id may name
        // different objects in different files.
        const RefResolver refs = [&scope](const std::string& id, const std::string* component) {
            return Resolve(scope, id, component);
        };
        const ClassInfo& info = p.component->GetClassInfo();
        for (const auto& [key, value] : p.fields->items()) {
            // FindField also reports the class the field belongs to, and `read` must be given the
            // pointer that class's SelfOf makes from the component, not the component pointer
            // itself.
            const ClassInfo* owner = nullptr;
            const FieldInfo* field = info.FindField(key, &owner);
            if (field == nullptr)
                Fail(scope, p.object, p.type, key, "unknown field");
            try {
                Value v = ToValue(value, db_, &refs);
                field->read(owner->SelfOf(p.component), v);
            } catch (const std::exception& e) {
                Fail(scope, p.object, p.type, key, e.what());
            }
        }
    }
    pending_.clear();
}

// Throws plain runtime_error because it doesn't know which field is asking; AssignFields adds
// that. An unknown type and a known type missing from the object get different messages.
Object* SceneBuilder::Resolve(const Scope& scope, const std::string& id,
                              const std::string* component) {
    auto it = scope.ids.find(id);
    if (it == scope.ids.end())
        throw std::runtime_error("reference to unknown id '" + id + "'");
    if (component == nullptr)
        return it->second;
    const ClassInfo* type = ClassRegistry::Find(*component);
    if (type == nullptr)
        throw std::runtime_error("unknown component type '" + *component + "'");
    Component* found = FirstComponentOf(*it->second, *type);
    if (found == nullptr)
        throw std::runtime_error("'" + id + "' has no " + *component + " component");
    return found;
}

}  // namespace engine::detail
