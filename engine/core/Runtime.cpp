/*
 * Runs the engine one frame at a time: Step advances the clock, runs starts, fixed steps, tick
 * lists and scheduler work, then applies the destroys and scene switches queued along the way.
 * Enabling a behaviour puts it into the tick lists and the start queue; disabling it leaves a null
 * slot that Compact closes late in the frame, so callbacks may change the lists while they are
 * walked. Loaded scenes are built under a LifecycleHold and wake only after ActivateScene has made
 * them active.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

struct Runtime::DestroyEntry {
    Ref<Object> object;
    double due = -1;  // game time; < 0 means this frame
};

namespace {
Runtime* g_current = nullptr;

const char* ClassName(const Object* o) {
    const std::string& n = o->GetClassInfo().name();
    return n.empty() ? "Object" : n.c_str();
}

std::string SubjectName(const Object* o) {
    if (o == nullptr)
        return "?";
    if (auto* c = dynamic_cast<const Component*>(o); c != nullptr && c->gameObject() != nullptr)
        return c->gameObject()->name();
    return o->name();
}
}  // namespace

Runtime::Runtime() : scheduler_(time_) {
    if (g_current != nullptr)
        throw std::logic_error("an engine runtime already exists");
    g_current = this;
    GameObject::HierarchyChanged();
    active_ = std::make_unique<Scene>("Untitled", -1);
    active_->loaded_ = true;
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    persistent_->loaded_ = true;
}

// Order matters: subsystems hear of both scenes while the objects still exist, the objects are
// destroyed while subsystems and Current() still work, and g_current is cleared late so teardown
// code can reach this runtime.
Runtime::~Runtime() {
    ForEachSubsystem([&](Subsystem& s) {
        s.OnSceneUnloading(*active_);
        s.OnSceneUnloading(*persistent_);
    });
    for (Scene* scene : {active_.get(), persistent_.get()}) {
        while (!scene->roots_.empty())
            Object::DestroyImmediate(scene->roots_.back().get());
    }
    // Callers may hold these operations longer than the runtime lives, so a staged scene is freed
    // now, while the runtime still exists.
    for (auto& op : asyncLoads_)
        op->staged_.reset();
    scheduler_.Clear();
    active_.reset();
    persistent_.reset();
    subsystems_.clear();
    g_current = nullptr;
    GameObject::HierarchyChanged();
}

// The size is read again each round, so a subsystem added by a callback gets the same call in this
// pass.
void Runtime::ForEachSubsystem(const std::function<void(Subsystem&)>& fn) {
    // By index: a callback inside may add a subsystem and move the list.
    for (size_t i = 0; i < subsystems_.size(); ++i)
        fn(*subsystems_[i].second);
}

Runtime& Runtime::Current() {
    if (g_current == nullptr)
        throw std::logic_error("no engine runtime");
    return *g_current;
}

bool Runtime::exists() {
    return g_current != nullptr;
}

void Runtime::LogCallbackError(const char* what, const Object* subject, const char* message) {
    std::string text = std::string(what);
    if (subject != nullptr)
        text += std::string(" of ") + ClassName(subject) + " on '" + SubjectName(subject) + "'";
    text += " failed: ";
    text += message;
    Log::Error(text);
}

// ---------------------------------------------------------------- frame

void Runtime::Step(float unscaledDt) {
    // Written as a negation so that NaN is refused too.
    if (!(unscaledDt > 0))
        throw std::invalid_argument("frame time must be positive");
    TimeState& t = time_;
    ++t.frameCount;
    t.unscaledDeltaTime = unscaledDt;
    t.unscaledTime += unscaledDt;
    t.realtime += unscaledDt;
    // The cap and the scale touch game time only: with a maximum of 0.1 and a scale of 0.5, a 0.4
    // s frame adds 0.05 s to time and 0.4 s to unscaledTime.
    t.deltaTime = std::min(unscaledDt, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;

    ForEachSubsystem([&](Subsystem& s) { s.BeginFrame(); });
    RunStarts();

    t.fixedAccumulator += t.deltaTime;
    // The remainder carries over: with a fixed step of 0.02, two frames of 0.016 give no step,
    // then one with 0.012 left. The tolerance keeps float rounding from putting off a step that is
    // due. timeScale is read each round, so setting it to 0 inside a step ends the loop.
    while (t.timeScale > 0 && t.fixedAccumulator + 1e-6f >= t.fixedDeltaTime) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        RunTickList(0, &Behaviour::FixedUpdate, "FixedUpdate");
        const auto stepStart = std::chrono::steady_clock::now();
        ForEachSubsystem([&](Subsystem& s) { s.FixedStep(t.fixedDeltaTime); });
        fixedStepSeconds_ +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - stepStart).count();
        t.inFixedStep = false;
        // Behaviours enabled during this step get Start before the next step or Update, since
        // RunTickList passes over those not started.
        RunStarts();
    }

    RunTickList(1, &Behaviour::Update, "Update");
    scheduler_.ResumeRoutines(false);
    scheduler_.RunInvokes();
    scheduler_.RunDelayedTasks();
    ForEachSubsystem([&](Subsystem& s) { s.AfterUpdate(); });
    RunTickList(2, &Behaviour::LateUpdate, "LateUpdate");
    ForEachSubsystem([&](Subsystem& s) { s.Render(); });
    scheduler_.ResumeRoutines(true);
    ProcessDestroys();
    AdvanceAsyncLoads();
    ProcessSceneSwitches();
    Compact();
    ForEachSubsystem([&](Subsystem& s) { s.EndFrame(); });
}

void Runtime::StepFrames(int frames, float unscaledDt) {
    for (int i = 0; i < frames; ++i)
        Step(unscaledDt);
}

void Runtime::RunStarts() {
    while (!startQueue_.empty()) {
        // The queue is moved out first, so a Start that enables other behaviours fills a fresh
        // queue, which the outer loop drains in the same call.
        auto queue = std::move(startQueue_);
        startQueue_.clear();
        for (auto& ref : queue) {
            Behaviour* b = ref.get();
            if (b == nullptr)
                continue;
            // Cleared before the checks so that a behaviour found inactive here can be queued
            // again by its next enable.
            b->startQueued_ = false;
            if (b->started_ || !b->isActiveAndEnabled())
                continue;
            // Set before the call, so a Start that throws is not repeated, and set even when there
            // is no Start to call, because ticking depends on it.
            b->started_ = true;
            if (b->callbacks_ & Behaviour::kStart)
                Guard("Start", b, [b] { b->Start(); });
        }
    }
}

void Runtime::RunTickList(int list, void (Behaviour::*fn)(), const char* what) {
    auto& ticks = ticks_[list];
    // The count is fixed up front, so behaviours enabled during the pass wait for the next one;
    // entries are read by index because push_back may move the storage.
    const size_t n = ticks.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = ticks[i];
        if (b == nullptr || !b->started_)
            continue;
        try {
            (b->*fn)();
        } catch (const std::exception& e) {
            LogCallbackError(what, b, e.what());
        } catch (...) {
            LogCallbackError(what, b, "unknown exception");
        }
    }
}

void Runtime::Compact() {
    for (int list = 0; list < 3; ++list) {
        if (!ticksDirty_[list])
            continue;
        ticksDirty_[list] = false;
        auto& ticks = ticks_[list];
        size_t w = 0;
        for (size_t r = 0; r < ticks.size(); ++r) {
            if (ticks[r] == nullptr)
                continue;
            // Live entries move down in order: [A, null, C] becomes [A, C] and C's slot goes from
            // 2 to 1. ComponentDisable indexes by that slot, so both must change together.
            ticks[r]->slots_[list] = static_cast<int32_t>(w);
            ticks[w++] = ticks[r];
        }
        ticks.resize(w);
    }
    scheduler_.Compact();
}

// ---------------------------------------------------------------- lifecycle

void Runtime::Awaken(GameObject* root) {
    if (root == nullptr || !root->activeInHierarchy())
        return;
    // Each component gets Awake and OnEnable before the next one's Awake, and parents come before
    // children. The loop goes by index because a callback may add components.
    for (size_t i = 0; i < root->components_.size(); ++i) {
        Component* c = root->components_[i].get();
        ComponentAwake(c);
        if (!root->activeInHierarchy())
            return;
        ComponentEnable(c);
    }
    // A child may re-parent or destroy itself while waking: walk a snapshot.
    std::vector<Ref<GameObject>> children;
    children.reserve(root->children_.size());
    for (auto& c : root->children_)
        children.emplace_back(c.get());
    for (auto& child : children)
        if (GameObject* c = child.get(); c != nullptr && c->parent_ == root)
            Awaken(c);
}

void Runtime::ComponentAwake(Component* c) {
    if (c->awoken_ || !c->alive())
        return;
    // Set before the callback, so Awake runs at most once even if it throws or leads back here.
    c->awoken_ = true;
    Guard("Awake", c, [c] { c->Awake(); });
}

void Runtime::ComponentEnable(Component* c) {
    if (c->enabledCalled_ || !c->enabled_ || !c->alive() || !c->gameObject_->activeInHierarchy())
        return;
    if (!c->awoken_)
        ComponentAwake(c);
    c->enabledCalled_ = true;
    if (auto* b = ComponentCast<Behaviour>(c)) {
        static constexpr uint32_t kBits[3] = {Behaviour::kFixedUpdate, Behaviour::kUpdate,
                                              Behaviour::kLateUpdate};
        for (int list = 0; list < 3; ++list) {
            if ((b->callbacks_ & kBits[list]) && b->slots_[list] < 0) {
                b->slots_[list] = static_cast<int32_t>(ticks_[list].size());
                ticks_[list].push_back(b);
            }
        }
        if (!b->started_ && !b->startQueued_) {
            b->startQueued_ = true;
            startQueue_.emplace_back(b);
        }
    }
    Guard("OnEnable", c, [c] { c->OnEnable(); });
}

void Runtime::ComponentDisable(Component* c) {
    if (!c->enabledCalled_)
        return;
    c->enabledCalled_ = false;
    if (auto* b = ComponentCast<Behaviour>(c)) {
        for (int list = 0; list < 3; ++list) {
            if (b->slots_[list] >= 0) {
                // Nulled, not erased: a pass over this list may be running, and the slots of later
                // behaviours must keep pointing at their entries.
                ticks_[list][b->slots_[list]] = nullptr;
                b->slots_[list] = -1;
                ticksDirty_[list] = true;
            }
        }
    }
    Guard("OnDisable", c, [c] { c->OnDisable(); });
}

void Runtime::ComponentDestroyed(Component* c) {
    if (auto* b = ComponentCast<Behaviour>(c)) {
        scheduler_.StopRoutines(b);
        scheduler_.CancelInvokes(b, {});
    }
}

void Runtime::QueueDestroy(Object* object, float delay) {
    if (!IsAlive(object))
        return;
    // Immediate requests are marked so that a second one adds nothing; a delayed request is not
    // marked and may still be overtaken by an immediate one.
    if (delay <= 0) {
        if (object->pendingDestroy_)
            return;
        object->pendingDestroy_ = true;
        destroys_.push_back({Ref<Object>(object), -1});
    } else {
        // Counted in game time: a delay of 2.5 at time 10 is due at 12.5 and comes no closer at
        // time scale 0.
        destroys_.push_back({Ref<Object>(object), time_.time + delay});
    }
}

void Runtime::ProcessDestroys() {
    // Destroying may queue more destroys (OnDestroy handlers); run until none is due.
    for (int pass = 0; pass < 16 && !destroys_.empty(); ++pass) {
        std::vector<Ref<Object>> due;
        std::vector<DestroyEntry> later;
        for (auto& e : destroys_) {
            if (!e.object)
                continue;
            if (e.due < 0 || time_.time >= e.due)
                due.push_back(e.object);
            else
                later.push_back(std::move(e));
        }
        // Put back before anything is destroyed, so requests made by handlers land in the live
        // list for the next pass; what is left after 16 passes waits for the next frame.
        destroys_ = std::move(later);
        if (due.empty())
            break;
        for (auto& ref : due)
            Object::DestroyImmediate(ref.get());
    }
}

void Runtime::MoveToPersistent(GameObject* object) {
    if (!IsAlive(object))
        return;
    GameObject* root = object;
    while (root->parent_ != nullptr)
        root = root->parent_;
    Scene* from = root->scene_;
    if (from == persistent_.get() || from == nullptr)
        return;
    auto owned = from->TakeRoot(root);
    if (!owned)
        return;
    persistent_->AddRoot(std::move(owned));
}

// ---------------------------------------------------------------- scenes

Scene& Runtime::CreateScene(std::string name) {
    auto scene = std::make_unique<Scene>(std::move(name), -1);
    Scene& ref = *scene;
    ActivateScene(std::move(scene));
    return ref;
}

void Runtime::RequestSceneLoad(int index) {
    const auto& list = SceneManager::buildList();
    if (index < 0 || index >= static_cast<int>(list.size())) {
        Log::Error("Scene with build index " + std::to_string(index) +
                   " couldn't be loaded: the build list has " + std::to_string(list.size()) +
                   " scenes");
        return;
    }
    // There is one slot, so a later request in the same frame replaces this one; building waits
    // for ProcessSceneSwitches.
    pendingLoad_ = index;
}

std::shared_ptr<AsyncOperation> Runtime::RequestSceneLoadAsync(int index) {
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex_ = index;
    const auto& list = SceneManager::buildList();
    if (index < 0 || index >= static_cast<int>(list.size())) {
        // Returned finished and with an error set, so a caller waiting on isDone does not wait
        // forever.
        op->error_ = "no scene with build index " + std::to_string(index);
        op->done_ = true;
        Log::Error("Scene with build index " + std::to_string(index) +
                   " couldn't be loaded: the build list has " + std::to_string(list.size()) +
                   " scenes");
        return op;
    }
    asyncLoads_.push_back(op);
    return op;
}

namespace {
// Cuts the folders and the last extension: "levels/Cave.v2.scene" gives "Cave.v2".
std::string StemOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = file.find_last_of('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}
}  // namespace

namespace detail {
SceneLoader& InstalledSceneLoader();
}

static std::unique_ptr<Scene> BuildScene(Runtime& rt, int index, std::string& error) {
    const std::string& path = SceneManager::buildList()[index];
    auto scene = std::make_unique<Scene>(StemOf(path), index, path);
    auto& loader = detail::InstalledSceneLoader();
    if (!loader) {
        error = "no scene loader installed";
        return nullptr;
    }
    try {
        // Objects made by the loader must not wake here; ActivateScene calls Awaken once the scene
        // is active.
        Runtime::LifecycleHold hold(rt);
        loader(path, *scene);
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    return scene;
}

void Runtime::AdvanceAsyncLoads() {
    for (auto& op : asyncLoads_) {
        if (op->done_)
            continue;
        if (op->stage_ == 0) {
            op->staged_ = BuildScene(*this, op->buildIndex_, op->error_);
            if (!op->staged_) {
                op->done_ = true;
                Log::Error("Scene " + std::to_string(op->buildIndex_) +
                           " failed to load: " + op->error_);
                continue;
            }
            op->progress_ = 0.9f;
            // Activation sits in the other branch, so it comes a frame after the build at the
            // earliest, even when already allowed.
            op->stage_ = 1;
        } else if (op->stage_ == 1 && op->allowActivation_) {
            // The fields are set before ActivateScene because its callbacks may call
            // LoadSceneAsync, which can reallocate asyncLoads_ and leave op dangling; the break
            // then leaves the loop before its iterators are used again.
            op->stage_ = 2;
            op->progress_ = 1.0f;
            op->done_ = true;
            // Drops a LoadScene made earlier in this frame. Clearing it before activation keeps a
            // request made by the new scene's own callbacks.
            pendingLoad_ = -1;
            ActivateScene(std::move(op->staged_));
            break;  // the other loads wait: at most one scene switch a frame
        }
    }
    std::erase_if(asyncLoads_, [](const auto& op) { return op->done_; });
}

void Runtime::ProcessSceneSwitches() {
    if (pendingLoad_ < 0)
        return;
    int index = pendingLoad_;
    // Cleared first, so a failed load is not retried every frame and a request made while the new
    // scene wakes is kept.
    pendingLoad_ = -1;
    std::string error;
    auto scene = BuildScene(*this, index, error);
    if (!scene) {
        Log::Error("Scene " + std::to_string(index) + " failed to load: " + error);
        return;
    }
    ActivateScene(std::move(scene));
}

void Runtime::UnloadActive() {
    if (!active_)
        return;
    ForEachSubsystem([&](Subsystem& s) { s.OnSceneUnloading(*active_); });
    while (!active_->roots_.empty())
        Object::DestroyImmediate(active_->roots_.back().get());
    active_->loaded_ = false;
}

void Runtime::ActivateScene(std::unique_ptr<Scene> scene) {
    UnloadActive();
    // The old scene object stays alive until here so that its teardown could see it.
    active_ = std::move(scene);
    active_->loaded_ = true;
    GameObject::HierarchyChanged();
    for (auto& root : active_->roots_)
        root->SetSceneRecursive(active_.get());
    // Roots may move to the persistent scene while waking: walk a snapshot.
    std::vector<Ref<GameObject>> roots;
    roots.reserve(active_->roots_.size());
    for (auto& r : active_->roots_)
        roots.emplace_back(r.get());
    for (auto& root : roots)
        if (GameObject* r = root.get())
            Awaken(r);
    // Fires for CreateScene as well, not just for loaded scenes.
    SceneManager::sceneLoaded().Invoke(*active_);
}

}  // namespace engine
