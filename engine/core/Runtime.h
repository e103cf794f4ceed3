#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Subsystem.h"
#include "engine/core/TimeState.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;
class Scene;

/// Owns the frame loop, the scenes, the tick lists, the scheduler (routines, invokes, delayed
/// tasks) and the engine subsystems. One exists at a time (tests make one per case).
///
/// Frame order: BeginFrame, pending Start calls, fixed steps (FixedUpdate, then subsystems'
/// FixedStep: physics and its contact callbacks), Update, routines / invokes / delayed tasks,
/// subsystems' AfterUpdate (animators, tweens, agents), LateUpdate, Render, end-of-frame routines,
/// destroys, scene switches, EndFrame.
class Runtime {
public:
    using TimeState = ::engine::TimeState;

    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool exists();

    /// Runs one frame of `unscaledDt` seconds (> 0).
    void Step(float unscaledDt);
    void StepFrames(int frames, float unscaledDt = 1.0f / 60.0f);
    /// Steps until `done()` is true or `maxFrames` ran; returns whether it became true.
    template <class F>
    bool StepUntil(F&& done, int maxFrames, float unscaledDt = 1.0f / 60.0f) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            Step(unscaledDt);
        }
        return done();
    }

    template <class T>
    T& GetOrAdd() {
        for (auto& [type, s] : subsystems_)
            if (type == std::type_index(typeid(T)))
                return static_cast<T&>(*s);
        subsystems_.emplace_back(std::type_index(typeid(T)), std::make_unique<T>());
        return static_cast<T&>(*subsystems_.back().second);
    }
    template <class T>
    T* Find() const {
        for (auto& [type, s] : subsystems_)
            if (type == std::type_index(typeid(T)))
                return static_cast<T*>(s.get());
        return nullptr;
    }

    Scene& activeScene() const { return *active_; }
    /// Wall-clock seconds spent in the subsystems' fixed steps (the physics step) since this
    /// runtime was made; benchmarks read it.
    double fixedStepSeconds() const { return fixedStepSeconds_; }
    Scene& persistentScene() const { return *persistent_; }
    /// The clock as the frame loop left it (Time reads it; only the loop and Time change it).
    const TimeState& time() const { return time_; }

    /// While one lives, new components and activations do not run Awake/OnEnable (scene
    /// loading, instantiation, a test building a tree); Awaken runs them afterwards.
    struct LifecycleHold {
        explicit LifecycleHold(Runtime& r) : runtime(r) { ++runtime.holds_; }
        ~LifecycleHold() { --runtime.holds_; }
        Runtime& runtime;
    };
    /// Runs Awake and OnEnable for every active component under `root` that has not woken.
    void Awaken(GameObject* root);

    /// Runs `fn`, logging an exception it throws as an error naming `what`; engine modules run
    /// every callback into behaviours through it.
    template <class F>
    static void Guard(const char* what, const Object* subject, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            LogCallbackError(what, subject, e.what());
        } catch (...) {
            LogCallbackError(what, subject, "unknown exception");
        }
    }
    static void LogCallbackError(const char* what, const Object* subject, const char* message);

private:
    // The lifecycle, destroy, scene and scheduling entry points of the core classes: out of
    // reach of game code, which goes through those classes.
    friend class Object;
    friend class GameObject;
    friend class Component;
    friend class Behaviour;
    friend class SceneManager;
    friend class Time;
    friend struct Delay;

    TimeState& mutableTime() { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    bool lifecycleHeld() const { return holds_ > 0; }
    void ComponentAwake(Component* c);
    void ComponentEnable(Component* c);
    void ComponentDisable(Component* c);
    void ComponentDestroyed(Component* c);
    void QueueDestroy(Object* object, float delay);
    void MoveToPersistent(GameObject* root);
    void RequestSceneLoad(int index);
    std::shared_ptr<AsyncOperation> RequestSceneLoadAsync(int index);
    Scene& CreateScene(std::string name);

    struct DestroyEntry;

    void ForEachSubsystem(const std::function<void(Subsystem&)>& fn);
    void RunStarts();
    void RunTickList(int list, void (Behaviour::*fn)(), const char* what);
    void ProcessDestroys();
    void ProcessSceneSwitches();
    void AdvanceAsyncLoads();
    void ActivateScene(std::unique_ptr<Scene> scene);
    void UnloadActive();
    void Compact();

    TimeState time_;
    Scheduler scheduler_;
    double fixedStepSeconds_ = 0;
    int holds_ = 0;
    std::vector<std::pair<std::type_index, std::unique_ptr<Subsystem>>> subsystems_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<Behaviour*> ticks_[3];
    bool ticksDirty_[3] = {false, false, false};
    std::vector<Ref<Behaviour>> startQueue_;
    std::vector<DestroyEntry> destroys_;
    int pendingLoad_ = -1;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;
};

}  // namespace engine
