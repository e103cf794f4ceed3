/*
 * Builds and tears down a tree of objects, keeps each object's effective activity in step with its
 * ancestors, and answers searches over the loaded scenes. Parents own children and scenes own
 * roots, so creation ends by handing the new object to one of them, and destruction takes it back
 * out. Activity changes pass through UpdateHierarchyActive, which rewrites the flags and, unless
 * the Runtime is holding lifecycle calls, starts the matching ones. A shared revision counter,
 * raised here when effective activity or a parent's child list changes, tells Find when its kept
 * answers are stale.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <array>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace engine {

// The Transform is put in directly instead of through Attach, so no lifecycle call runs on a
// half-built object. It takes slot 0 of components_.
GameObject::GameObject() {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    ComponentInit::Prepare(transform_);
    t->gameObject_ = this;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children and components go with their owner; mark them dead for any handle left.
    for (auto& c : components_)
        c->MarkDead();
    // Members are freed after this body, children_ before components_ because it is declared
    // later.
    MarkDead();
}

// Starts at 1 because unused slots in Find carry revision 0 and an empty name, and must not match
// a search.
uint64_t GameObject::hierarchyRevision_ = 1;

GameObject* GameObject::Create(std::string name) {
    Runtime& rt = Runtime::Current();
    auto go = std::unique_ptr<GameObject>(new GameObject());
    go->SetName(std::move(name));
    GameObject* raw = go.get();
    rt.activeScene().AddRoot(std::move(go));
    return raw;
}

GameObject* GameObject::CreateIn(Scene& scene, std::string name, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject());
    go->SetName(std::move(name));
    GameObject* raw = go.get();
    // Under a parent, `scene` is ignored in favour of the parent's. The parent's activity can be
    // copied as it is because a new object's own switch is on.
    if (parent != nullptr) {
        GameObject* p = parent->gameObject();
        raw->parent_ = p;
        raw->SetSceneRecursive(p->scene_);
        raw->activeInHierarchy_ = p->activeInHierarchy_;
        p->children_.push_back(std::move(go));
        HierarchyChanged();
    } else {
        scene.AddRoot(std::move(go));
    }
    if (!Runtime::Current().lifecycleHeld() && raw->activeInHierarchy_)
        Runtime::Current().Awaken(raw);
    return raw;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("Layer " + std::to_string(layer) + " of '" + name() + "' is outside 0..31");
        return;
    }
    layer_ = layer;
}

// Each object stores its own scene pointer, so the whole subtree has to be rewritten.
void GameObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& child : children_)
        child->SetSceneRecursive(scene);
}

// Works from the parent down and skips children already inactive, so it relies on
// activeInHierarchy_ still holding the old values. The loops use indexes because a callback that
// adds a component or child may reallocate the vector and invalidate an iterator.
void GameObject::DisableTree() {
    Runtime& rt = Runtime::Current();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        rt.ComponentDisable(c);
        if (auto* b = ComponentCast<Behaviour>(c))
            rt.scheduler().StopRoutines(b);
    }
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->activeInHierarchy_)
            children_[i]->DisableTree();
}

void GameObject::UpdateHierarchyActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // Descendants depend on the ancestors only through this flag, so if it stays the same, nothing
    // below changes either.
    if (now == activeInHierarchy_)
        return;
    HierarchyChanged();
    Runtime& rt = Runtime::Current();
    // DisableTree has to run before the flags are cleared: it descends only into children still
    // marked active, so clearing first would leave their components enabled.
    if (!now) {
        if (!rt.lifecycleHeld())
            DisableTree();
        std::function<void(GameObject*)> clear = [&](GameObject* g) {
            g->activeInHierarchy_ = false;
            for (auto& child : g->children_)
                clear(child.get());
        };
        clear(this);
        return;
    }
    // The whole subtree gets its flags before anything is awakened. Switching on A, whose child B
    // is itself switched off and has a child C, gives A true, B false and C false.
    std::function<void(GameObject*, bool)> set = [&](GameObject* g, bool parent) {
        g->activeInHierarchy_ = parent && g->activeSelf_;
        for (auto& child : g->children_)
            set(child.get(), g->activeInHierarchy_);
    };
    set(this, true);
    if (!rt.lifecycleHeld())
        rt.Awaken(this);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    // Below an inactive parent only this switch changes; it counts once the parent is activated
    // and the walk reads it again.
    activeSelf_ = active;
    UpdateHierarchyActive(parent_ == nullptr || parent_->activeInHierarchy_);
}

void GameObject::ParentChanged() {
    // Activity under the new parent is settled first, so the handlers below see the final flags.
    UpdateHierarchyActive(parent_ == nullptr || parent_->activeInHierarchy_);
    for (size_t i = 0; i < components_.size(); ++i)
        Runtime::Guard("OnTransformParentChanged", components_[i].get(),
                       [&] { components_[i]->OnTransformParentChanged(); });
}

// Takes ownership. The back pointer and list entry are in place before Awake, so the component can
// already look up its siblings. On an inactive object, or during a hold, neither lifecycle call is
// made here.
void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    c->SetName(name());
    components_.push_back(std::move(component));
    Runtime& rt = Runtime::Current();
    if (!rt.lifecycleHeld() && activeInHierarchy_) {
        rt.ComponentAwake(c);
        rt.ComponentEnable(c);
    }
}

// Returns null, after freeing what was created, if the class is not a component. Asking for a
// Transform returns the existing one, because transform_ must stay the object's only one.
Component* GameObject::AddComponent(const ClassInfo& type) {
    Object* o = type.Create();
    auto* c = dynamic_cast<Component*>(o);
    if (c == nullptr) {
        delete o;
        return nullptr;
    }
    if (dynamic_cast<Transform*>(c) != nullptr) {
        delete c;
        return transform_;
    }
    Attach(std::unique_ptr<Component>(c));
    return c;
}

// Erasing the entry frees the component without any lifecycle call, so the pointer is dangling
// afterwards.
void GameObject::DetachComponent(Component* component) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [component](const auto& c) { return c.get() == component; });
    if (it != components_.end())
        components_.erase(it);
}

void GameObject::DestroyNow() {
    Runtime& rt = Runtime::Current();
    if (activeInHierarchy_)
        DisableTree();
    // OnDestroy runs through the whole subtree, parents first, before anything is marked dead, so
    // handlers can still reach each other. Components that never woke get no OnDestroy.
    std::function<void(GameObject*)> destroyCalls = [&](GameObject* g) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            rt.ComponentDestroyed(c);
            if (c->awoken_)
                Runtime::Guard("OnDestroy", c, [c] { c->OnDestroy(); });
        }
        for (size_t i = 0; i < g->children_.size(); ++i)
            destroyCalls(g->children_[i].get());
    };
    destroyCalls(this);
    std::function<void(GameObject*)> markDead = [&](GameObject* g) {
        g->MarkDead();
        for (auto& c : g->components_)
            c->MarkDead();
        for (auto& child : g->children_)
            markDead(child.get());
    };
    markDead(this);
    // Holds the object while its entry is erased from the parent's list; erasing the entry
    // directly would free `this` in the middle of the method.
    std::unique_ptr<GameObject> owned;
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [this](const auto& c) { return c.get() == this; });
        if (it != siblings.end()) {
            owned = std::move(*it);
            siblings.erase(it);
            HierarchyChanged();
        }
    } else if (scene_ != nullptr) {
        owned = scene_->TakeRoot(this);
    }
    // `owned` frees this object and its subtree here.
}

namespace {
// For "a/b/c", picks an active root named "a" and asks its Transform for "b/c". If that fails,
// later roots with the same name are still tried.
GameObject* FindPath(const std::vector<std::unique_ptr<GameObject>>& roots, std::string_view path) {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (const auto& root : roots) {
        if (!root->activeInHierarchy() || root->name() != first)
            continue;
        if (slash == std::string_view::npos)
            return root.get();
        Transform* t = root->transform()->Find(path.substr(slash + 1));
        if (t != nullptr && t->gameObject()->activeInHierarchy())
            return t->gameObject();
    }
    return nullptr;
}

// Checks a parent before its children; an inactive object ends the search of its branch.
GameObject* FindByName(GameObject* g, std::string_view name) {
    if (!g->activeInHierarchy())
        return nullptr;
    if (g->name() == name)
        return g;
    for (const auto& child : g->children())
        if (GameObject* found = FindByName(child.get(), name))
            return found;
    return nullptr;
}

template <class F>
void ForEachActive(GameObject* g, F&& f) {
    if (!g->activeInHierarchy())
        return;
    f(g);
    for (const auto& child : g->children())
        ForEachActive(child.get(), f);
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    // Behaviours and the bot look the same few names up every frame, most of them not there:
    // each walk of the scenes is kept until the hierarchy next changes.
    struct Answer {
        std::string name;
        uint64_t revision = 0;
        Ref<GameObject> found;
    };
    // Sixteen slots are overwritten in turn. A slot counts only while its revision is current, so
    // stale ones need no clearing, and a null result is kept like any other.
    static std::array<Answer, 16> answers;
    static size_t nextAnswer = 0;
    for (const Answer& a : answers)
        if (a.revision == hierarchyRevision_ && a.name == name)
            return a.found.get();
    Answer& answer = answers[nextAnswer];
    nextAnswer = (nextAnswer + 1) % answers.size();
    answer.name.assign(name);
    answer.found.Reset(FindUncached(name));
    answer.revision = hierarchyRevision_;
    return answer.found.get();
}

GameObject* GameObject::FindUncached(std::string_view name) {
    for (Scene* s : detail::SearchScenes()) {
        if (name.find('/') != std::string_view::npos) {
            // The name holds a slash, so front() is valid here; "/a/b" and "a/b" name the same
            // path.
            std::string_view path = name.front() == '/' ? name.substr(1) : name;
            if (GameObject* g = FindPath(s->roots(), path))
                return g;
            continue;
        }
        for (const auto& root : s->roots())
            if (GameObject* g = FindByName(root.get(), name))
                return g;
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (Scene* s : detail::SearchScenes())
        for (const auto& root : s->roots())
            ForEachActive(root.get(), [&](GameObject* g) {
                if (g->tag_ == tag)
                    out.push_back(g);
            });
    return out;
}

// A method that takes an argument is skipped and not counted when none is given; one that takes
// none is still called when an argument is passed, which it does not receive.
int GameObject::SendMessage(std::string_view method, const Value* argument) {
    int called = 0;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        const MethodInfo* m = c->GetClassInfo().FindMethod(method);
        if (m == nullptr)
            continue;
        if (m->arity == 1 && argument == nullptr)
            continue;
        ++called;
        Runtime::Guard("SendMessage", c, [&] { m->call(c, m->arity == 1 ? argument : nullptr); });
    }
    return called;
}

}  // namespace engine
