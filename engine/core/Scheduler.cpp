#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TimeState.h"

namespace engine {

namespace {
// Set while the end-of-frame routines run: an end-of-frame wait started then waits a frame.
bool g_inEndOfFrame = false;
}  // namespace

struct Scheduler::RoutineEntry {
    RoutineHandle id = 0;
    Behaviour* owner = nullptr;
    std::shared_ptr<ObjectControl> ownerControl;
    Routine::Handle handle;
    bool stopRequested = false;
    bool dead = false;
};

struct Scheduler::DelayedEntry {
    std::coroutine_handle<Task::promise_type> handle;
    std::shared_ptr<ObjectControl> owner;  // none: the task resumes whatever lives
    double due = 0;
    uint64_t seq = 0;
};

struct Scheduler::InvokeEntry {
    Ref<Behaviour> target;
    std::string method;
    double due = 0;
    float repeat = 0;
    bool cancelled = false;
};

Scheduler::Scheduler(const TimeState& time) : time_(time) {}

Scheduler::~Scheduler() {
    Clear();
}

void Scheduler::Clear() {
    for (auto& e : routines_)
        if (!e->dead && e->handle)
            e->handle.destroy();
    routines_.clear();
    for (auto& d : delayed_)
        d->handle.destroy();
    delayed_.clear();
    invokes_.clear();
}

void Scheduler::Compact() {
    std::erase_if(routines_, [](const auto& e) { return e->dead; });
    std::erase_if(invokes_, [](const auto& e) { return e->cancelled; });
}

// ---------------------------------------------------------------- routines

RoutineHandle Scheduler::StartRoutine(Behaviour* owner, Routine::Handle h) {
    if (!h)
        return 0;
    if (!IsAlive(owner) || !owner->gameObject()->activeInHierarchy()) {
        h.destroy();
        Log::Error("Routine couldn't be started because '" +
                   (owner ? owner->gameObject()->name() : std::string("?")) + "' is inactive");
        return 0;
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = ++lastRoutineId_;
    entry->owner = owner;
    entry->ownerControl = owner->control();
    entry->handle = h;
    RoutineEntry* e = entry.get();
    routines_.push_back(std::move(entry));
    Resume(*e);
    return e->dead ? 0 : e->id;
}

void Scheduler::Resume(RoutineEntry& e) {
    runningStack_.push_back(&e);
    e.handle.resume();
    runningStack_.pop_back();
    auto& promise = e.handle.promise();
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& ex) {
            Runtime::LogCallbackError("Routine", e.ownerControl->alive ? e.owner : nullptr,
                                      ex.what());
        } catch (...) {
            Runtime::LogCallbackError("Routine", e.ownerControl->alive ? e.owner : nullptr,
                                      "unknown exception");
        }
    }
    if (e.handle.done() || e.stopRequested || promise.error) {
        e.handle.destroy();
        e.handle = {};
        e.dead = true;
    }
}

void Scheduler::ResumeRoutines(bool endOfFrame) {
    g_inEndOfFrame = endOfFrame;
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.dead)
            continue;
        if (!e.ownerControl->alive) {
            e.handle.destroy();
            e.dead = true;
            continue;
        }
        const RoutineWait& w = e.handle.promise().wait;
        bool ready = false;
        if (endOfFrame) {
            ready = w.kind == RoutineWait::Kind::EndOfFrame && w.frame <= time_.frameCount;
        } else {
            switch (w.kind) {
                case RoutineWait::Kind::NextFrame:
                    ready = time_.frameCount > w.frame;
                    break;
                case RoutineWait::Kind::GameSeconds:
                    ready = time_.frameCount > w.frame && time_.time + 1e-5 >= w.until;
                    break;
                case RoutineWait::Kind::RealSeconds:
                    ready = time_.frameCount > w.frame && time_.unscaledTime + 1e-5 >= w.until;
                    break;
                case RoutineWait::Kind::Until: {
                    bool result = false;
                    if (time_.frameCount > w.frame)
                        Runtime::Guard("WaitUntil", e.owner, [&] { result = w.predicate(); });
                    ready = result;
                    break;
                }
                case RoutineWait::Kind::None:
                case RoutineWait::Kind::EndOfFrame:
                    break;
            }
        }
        if (ready)
            Resume(e);
    }
    g_inEndOfFrame = false;
}

void Scheduler::StopRoutine(Behaviour* owner, RoutineHandle id) {
    for (auto& e : routines_) {
        if (e->dead || e->id != id || e->owner != owner)
            continue;
        Stop(*e);
        return;
    }
}

void Scheduler::StopRoutines(Behaviour* owner) {
    for (auto& e : routines_)
        if (!e->dead && e->owner == owner)
            Stop(*e);
}

void Scheduler::Stop(RoutineEntry& e) {
    // A routine that is running right now (it stops itself or its caller) ends when it yields.
    if (IsRunningNested(&e)) {
        e.stopRequested = true;
    } else {
        e.handle.destroy();
        e.dead = true;
    }
}

bool Scheduler::IsRunningNested(const RoutineEntry* e) const {
    for (const RoutineEntry* r : runningStack_)
        if (r == e)
            return true;
    return false;
}

namespace detail {
void SuspendRoutine(Routine::Handle h, RoutineWait::Kind kind, double seconds,
                    std::function<bool()> predicate) {
    Runtime& rt = Runtime::Current();
    auto& t = rt.time();
    RoutineWait& w = h.promise().wait;
    w.kind = kind;
    w.frame = t.frameCount;
    if (kind == RoutineWait::Kind::EndOfFrame && g_inEndOfFrame)
        w.frame = t.frameCount + 1;
    w.until = kind == RoutineWait::Kind::RealSeconds ? t.unscaledTime + seconds : t.time + seconds;
    w.predicate = std::move(predicate);
}
}  // namespace detail

// ---------------------------------------------------------------- delayed tasks

void Scheduler::AddDelayedTask(std::coroutine_handle<Task::promise_type> h, int milliseconds,
                               std::shared_ptr<ObjectControl> owner) {
    auto entry = std::make_unique<DelayedEntry>();
    entry->handle = h;
    entry->owner = std::move(owner);
    entry->due = time_.realtime + std::max(0, milliseconds) / 1000.0;
    entry->seq = ++delayedSeq_;
    delayed_.push_back(std::move(entry));
}

void Scheduler::RunDelayedTasks() {
    if (delayed_.empty())
        return;
    std::vector<std::unique_ptr<DelayedEntry>> due;
    const double now = time_.realtime;
    for (auto& d : delayed_)
        if (d->due <= now + 1e-9)
            due.push_back(std::move(d));
    std::erase_if(delayed_, [](const auto& d) { return !d; });
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a->due != b->due ? a->due < b->due : a->seq < b->seq;
    });
    for (auto& d : due) {
        if (d->owner && !d->owner->alive)
            d->handle.destroy();
        else
            d->handle.resume();
    }
}

Delay::Delay(int ms, const Object& ownerObject) : milliseconds(ms), owner(ownerObject.control()) {}

void Delay::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    Runtime::Current().scheduler().AddDelayedTask(h, milliseconds, owner);
}

void Task::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Runtime::LogCallbackError("Delayed task", nullptr, e.what());
    } catch (...) {
        Runtime::LogCallbackError("Delayed task", nullptr, "unknown exception");
    }
}

// ---------------------------------------------------------------- invokes

void Scheduler::AddInvoke(Behaviour* target, std::string method, float delay, float repeat) {
    auto entry = std::make_unique<InvokeEntry>();
    entry->target = target;
    entry->method = std::move(method);
    entry->due = time_.time + std::max(0.0f, delay);
    entry->repeat = std::max(0.0f, repeat);
    invokes_.push_back(std::move(entry));
}

void Scheduler::CancelInvokes(Behaviour* target, std::string_view method) {
    for (auto& e : invokes_)
        if (e->target.get() == target && (method.empty() || e->method == method))
            e->cancelled = true;
}

bool Scheduler::HasInvoke(const Behaviour* target, std::string_view method) const {
    for (const auto& e : invokes_)
        if (!e->cancelled && e->target.get() == target && (method.empty() || e->method == method))
            return true;
    return false;
}

void Scheduler::RunInvokes() {
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        InvokeEntry& e = *invokes_[i];
        if (e.cancelled)
            continue;
        Behaviour* target = e.target.get();
        if (target == nullptr) {
            e.cancelled = true;
            continue;
        }
        if (time_.time < e.due)
            continue;
        if (e.repeat > 0)
            e.due += e.repeat;
        else
            e.cancelled = true;
        const MethodInfo* m = target->GetClassInfo().FindMethod(e.method);
        if (m == nullptr || m->arity != 0) {
            Log::Error("Trying to Invoke method: " + target->GetClassInfo().name() + "." +
                       e.method + " couldn't be called.");
            e.cancelled = true;
            continue;
        }
        Runtime::Guard("Invoke", target, [&] { m->call(target, nullptr); });
    }
}

}  // namespace engine
