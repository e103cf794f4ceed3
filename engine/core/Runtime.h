#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Task.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;
class Scene;

/// Owns the frame loop, the scenes, the tick lists, routines, invokes, delayed tasks and the
/// engine subsystems. One exists at a time (tests make one per case).
///
/// Frame order: BeginFrame, pending Start calls, fixed steps (FixedUpdate, then subsystems'
/// FixedStep: physics and its contact callbacks), Update, routines / invokes / delayed tasks,
/// subsystems' AfterUpdate (animators, tweens, agents), LateUpdate, Render, end-of-frame routines,
/// destroys, scene switches, EndFrame.
class Runtime {
public:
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

    // ---- used by the engine's own classes ----
    struct TimeState {
        double time = 0, unscaledTime = 0, fixedTime = 0;
        float deltaTime = 0, unscaledDeltaTime = 0, fixedDeltaTime = 0.02f, timeScale = 1;
        float maximumDeltaTime = 1.0f / 3.0f;
        double realtime = 0;
        int64_t frameCount = 0;
        bool inFixedStep = false;
        float fixedAccumulator = 0;
    };
    TimeState& time() { return time_; }

    /// While > 0, new components and activations do not run Awake/OnEnable (scene loading,
    /// instantiation); Awaken runs them afterwards.
    struct LifecycleHold {
        explicit LifecycleHold(Runtime& r) : runtime(r) { ++runtime.holds_; }
        ~LifecycleHold() { --runtime.holds_; }
        Runtime& runtime;
    };
    bool lifecycleHeld() const { return holds_ > 0; }
    /// Runs Awake and OnEnable for every active component under `root` that has not woken.
    void Awaken(GameObject* root);
    void ComponentAwake(Component* c);
    void ComponentEnable(Component* c);
    void ComponentDisable(Component* c);
    void ComponentDestroyed(Component* c);

    void QueueDestroy(Object* object, float delay);
    void MoveToPersistent(GameObject* root);

    RoutineHandle StartRoutine(Behaviour* owner, Routine::Handle h);
    void StopRoutine(Behaviour* owner, RoutineHandle id);
    void StopRoutines(Behaviour* owner);
    void SuspendCurrent(Routine::Handle h, RoutineWait wait);
    void AddDelayedTask(std::coroutine_handle<Task::promise_type> h, int milliseconds,
                        std::shared_ptr<ObjectControl> owner);

    void AddInvoke(Behaviour* target, std::string method, float delay, float repeat);
    void CancelInvokes(Behaviour* target, std::string_view method);
    bool HasInvoke(const Behaviour* target, std::string_view method) const;

    void RequestSceneLoad(int index);
    std::shared_ptr<AsyncOperation> RequestSceneLoadAsync(int index);
    Scene& CreateScene(std::string name);

    /// Runs `fn`, logging an exception it throws as an error naming `what`.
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
    struct RoutineEntry;
    struct DelayedEntry;
    struct InvokeEntry;
    struct DestroyEntry;

    void ForEachSubsystem(const std::function<void(Subsystem&)>& fn);
    void RunStarts();
    void RunTickList(int list, void (Behaviour::*fn)(), const char* what);
    void ResumeRoutines(bool endOfFrame);
    void Resume(RoutineEntry& e);
    bool IsRunningNested(const RoutineEntry* e) const;
    void Stop(RoutineEntry& e);
    void RunDelayedTasks();
    void RunInvokes();
    void ProcessDestroys();
    void ProcessSceneSwitches();
    void AdvanceAsyncLoads();
    void ActivateScene(std::unique_ptr<Scene> scene);
    void UnloadActive();
    void Compact();

    TimeState time_;
    double fixedStepSeconds_ = 0;
    int holds_ = 0;
    std::vector<std::pair<std::type_index, std::unique_ptr<Subsystem>>> subsystems_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<Behaviour*> ticks_[3];
    bool ticksDirty_[3] = {false, false, false};
    std::vector<Ref<Behaviour>> startQueue_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<RoutineEntry*> runningStack_;
    RoutineHandle lastRoutineId_ = 0;
    std::vector<std::unique_ptr<DelayedEntry>> delayed_;
    uint64_t delayedSeq_ = 0;
    std::vector<std::unique_ptr<InvokeEntry>> invokes_;
    std::vector<DestroyEntry> destroys_;
    int pendingLoad_ = -1;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;
};

}  // namespace engine
