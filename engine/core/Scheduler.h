#pragma once
#include <coroutine>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Task.h"

namespace engine {

class Behaviour;
struct ObjectControl;
struct TimeState;

/// The routines, invokes by name and delayed tasks of a Runtime. Behaviours start them; the
/// frame loop resumes them after Update (and the end-of-frame routines after Render).
class Scheduler {
public:
    /// Reads the clock from `time`, which must outlive this scheduler.
    explicit Scheduler(const TimeState& time);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Runs the routine up to its first wait; 0 (and the routine destroyed) when `owner` is
    /// dead or inactive, or when it finished at once.
    RoutineHandle StartRoutine(Behaviour* owner, Routine::Handle h);
    void StopRoutine(Behaviour* owner, RoutineHandle id);
    void StopRoutines(Behaviour* owner);
    /// Resumes `h` once `milliseconds` of real time passed, or destroys it then if `owner` (when
    /// given) is dead.
    void AddDelayedTask(std::coroutine_handle<Task::promise_type> h, int milliseconds,
                        std::shared_ptr<ObjectControl> owner);
    /// Calls `method` of `target` after `delay` game seconds, then every `repeat` seconds (> 0).
    void AddInvoke(Behaviour* target, std::string method, float delay, float repeat);
    /// An empty `method` cancels every invoke of `target`.
    void CancelInvokes(Behaviour* target, std::string_view method);
    bool HasInvoke(const Behaviour* target, std::string_view method) const;

    /// Resumes the routines whose wait is over: frame and time waits, or with `endOfFrame` the
    /// end-of-frame waits.
    void ResumeRoutines(bool endOfFrame);
    void RunInvokes();
    void RunDelayedTasks();
    /// Forgets finished routines and cancelled invokes.
    void Compact();
    /// Destroys every routine and delayed task that has not finished (the runtime shuts down).
    void Clear();

private:
    struct RoutineEntry;
    struct DelayedEntry;
    struct InvokeEntry;

    void Resume(RoutineEntry& e);
    bool IsRunningNested(const RoutineEntry* e) const;
    void Stop(RoutineEntry& e);

    const TimeState& time_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<RoutineEntry*> runningStack_;
    RoutineHandle lastRoutineId_ = 0;
    std::vector<std::unique_ptr<DelayedEntry>> delayed_;
    uint64_t delayedSeq_ = 0;
    std::vector<std::unique_ptr<InvokeEntry>> invokes_;
};

}  // namespace engine
