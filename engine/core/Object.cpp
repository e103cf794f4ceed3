/*
 * Gives each object an id and a control block shared with its handles, and carries out
 * destruction, persistence across scene loads and instantiation. Copying takes two passes:
 * ObjectCloner first builds the whole new tree and records which new object stands for which old
 * one, then copies field values and redirects references through that record. Instantiate places
 * the result in a scene while a lifecycle hold is active, and calls Awaken only once the hold is
 * released and no outer hold remains.
 */
#include "engine/core/Object.h"

#include <atomic>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
// Counting starts at 1, so the first object does not get id 0; the atomic increment keeps ids
// distinct when threads create objects at once.
std::atomic<uint64_t> g_nextId{1};
}

Object::Object() : id_(g_nextId++), control_(std::make_shared<ObjectControl>()) {
    control_->object = this;
}

// Handles share the control block and can outlive the object, so the block is cleared here rather
// than freed.
Object::~Object() {
    control_->alive = false;
    control_->object = nullptr;
}

void Object::DestroyNow() {
    MarkDead();
}

void Object::Destroy(Object* object, float delaySeconds) {
    if (!IsAlive(object))
        return;
    Runtime::Current().QueueDestroy(object, delaySeconds);
}

void Object::DestroyImmediate(Object* object) {
    if (!IsAlive(object))
        return;
    object->DestroyNow();
}

void Object::DontDestroyOnLoad(Object* object) {
    if (!IsAlive(object))
        return;
    // A component stands for the object it sits on. Anything that is neither a GameObject nor a
    // component, or a component with no object, is ignored.
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (go == nullptr)
        if (auto* c = dynamic_cast<Component*>(object))
            go = c->gameObject();
    if (go == nullptr)
        return;
    Runtime::Current().MoveToPersistent(go);
}

namespace detail {
[[noreturn]] void ThrowNullReference(const char* typeName) {
    throw NullReferenceError(std::string("reference to a missing or destroyed ") + typeName);
}
}  // namespace detail

// ---------------------------------------------------------------- instantiate

namespace {
using RemapTable = std::unordered_map<const Object*, Object*>;

// Rewrites references in place, descending into arrays and map values. A reference absent from the
// table, such as one to an object outside the copied tree, is kept, so original and copy then
// share that target.
void Remap(Value& v, const RemapTable& map) {
    switch (v.kind()) {
        case Value::Kind::ObjectRef: {
            auto it = map.find(v.AsRef());
            if (it != map.end())
                v = Value::MakeRef(it->second);
            break;
        }
        case Value::Kind::Array:
            for (auto& item : v.AsArray())
                Remap(item, map);
            break;
        case Value::Kind::Map:
            for (auto& [key, item] : v.AsMap())
                Remap(item, map);
            break;
        default:
            break;
    }
}

}  // namespace

// Fields are copied only after the whole tree exists, because a component may refer to a sibling
// or child that is created later than itself. The raw pointers in both tables stay valid only
// while the two trees live.
struct ObjectCloner {
    RemapTable map;
    std::vector<std::pair<const Component*, Component*>> pairs;

    std::unique_ptr<GameObject> CloneTree(const GameObject* src) {
        auto dst = std::unique_ptr<GameObject>(new GameObject());
        dst->SetName(src->name());
        dst->SetTag(src->tag());
        dst->SetLayer(src->layer());
        dst->SetActive(src->activeSelf());
        map[src] = dst.get();
        Transform* st = src->transform();
        Transform* dt = dst->transform();
        dt->SetLocalPosition(st->localPosition());
        dt->SetLocalRotation(st->localRotation());
        dt->SetLocalScale(st->localScale());
        map[st] = dt;
        // Slot 0 is skipped because the new object already has its Transform, whose values were
        // copied above.
        for (size_t i = 1; i < src->components().size(); ++i) {
            const Component* sc = src->components()[i].get();
            Component* dc = CreateLike(*sc);
            if (dc == nullptr) {
                Log::Error("Component " + sc->GetClassInfo().name() + " of '" + src->name() +
                           "' can't be copied");
                continue;
            }
            dst->Attach(std::unique_ptr<Component>(dc));
            map[sc] = dc;
            pairs.emplace_back(sc, dc);
        }
        for (const auto& child : src->children()) {
            auto c = CloneTree(child.get());
            c->parent_ = dst.get();
            dst->children_.push_back(std::move(c));
        }
        return dst;
    }

    // The component's own factory goes first: an unregistered class reports its nearest registered
    // base, so creating from the class info would build that base instead.
    static Component* CreateLike(const Component& source) {
        if (source.factory_ != nullptr)
            return source.factory_();
        return dynamic_cast<Component*>(source.GetClassInfo().Create());
    }

    void CopyFields() {
        for (auto [src, dst] : pairs) {
            const ClassInfo& info = src->GetClassInfo();
            for (auto [owner, field] : info.AllFields()) {
                // SelfOf of the declaring class yields the address its accessors cast from, which
                // may differ from the component's own address.
                Value v = field->extract(owner->SelfOf(src));
                Remap(v, map);
                // A field that rejects its value is logged and the remaining fields are still
                // copied.
                try {
                    field->assign(owner->SelfOf(dst), v);
                } catch (const std::exception& e) {
                    Log::Error("Copying " + info.name() + "." + field->name +
                               " failed: " + e.what());
                }
            }
            // CopyFrom comes last, so it runs with the fields and the enabled flag already in
            // place.
            dst->enabled_ = src->enabled_;
            dst->CopyFrom(*src);
        }
    }
};

void Object::SetName(std::string name) {
    name_ = std::move(name);
    GameObject::HierarchyChanged();
}

GameObject* Object::Instantiate(const GameObject* original, Transform* parent,
                                bool instantiateInWorldSpace) {
    if (!IsAlive(original)) {
        Log::Error("The object to instantiate is null");
        return nullptr;
    }
    Runtime& rt = Runtime::Current();
    GameObject* root = nullptr;
    {
        // The hold covers everything up to the final active flags. The inner braces end it before
        // lifecycleHeld is tested below, which would otherwise still see this hold.
        Runtime::LifecycleHold hold(rt);
        ObjectCloner cloner;
        auto copy = cloner.CloneTree(original);
        root = copy.get();
        // Only the root is renamed: "Door" becomes "Door(Clone)", while its children keep their
        // names.
        root->SetName(original->name() + "(Clone)");
        cloner.CopyFields();
        // The scene takes ownership here, so root was fetched before the move.
        rt.activeScene().AddRoot(std::move(copy));
        if (parent != nullptr) {
            Vector3 p = original->transform()->position();
            Quaternion q = original->transform()->rotation();
            root->transform()->SetParent(parent, false);
            if (instantiateInWorldSpace)
                root->transform()->SetPositionAndRotation(p, q);
        }
        // Needs the final parent, so it runs after SetParent. With an active root, an inactive
        // child and a grandchild whose own flag is on, the results are true, false and false.
        std::function<void(GameObject*, bool)> set = [&](GameObject* g, bool parentActive) {
            g->activeInHierarchy_ = parentActive && g->activeSelf_;
            for (auto& child : g->children_)
                set(child.get(), g->activeInHierarchy_);
        };
        set(root, root->parent_ == nullptr || root->parent_->activeInHierarchy_);
        GameObject::HierarchyChanged();
    }
    // Under an outer hold, waking the copy is left to whoever holds it, as the overload below
    // relies on.
    if (!rt.lifecycleHeld())
        rt.Awaken(root);
    return root;
}

GameObject* Object::Instantiate(const GameObject* original, const Vector3& position,
                                const Quaternion& rotation, Transform* parent) {
    Runtime& rt = Runtime::Current();
    GameObject* root = nullptr;
    {
        // Makes the inner call skip Awaken, so the position and rotation are set before the copy
        // wakes.
        Runtime::LifecycleHold hold(rt);
        // Null, with the error said, when there is nothing to copy.
        root = Instantiate(original, parent, false);
        if (root != nullptr)
            root->transform()->SetPositionAndRotation(position, rotation);
    }
    if (!rt.lifecycleHeld())
        rt.Awaken(root);
    return root;
}

}  // namespace engine
