#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

/// Work that SDKs hand to the main thread: posted from any thread, run by the frame loop (the
/// SdkServices subsystem drains it at the start of every frame).
class MainThreadQueue {
public:
    /// Safe from any thread.
    void Post(std::function<void()> work);
    /// Runs, in posting order, what was posted before the call; work posted meanwhile waits for
    /// the next drain. Each item runs guarded: one that throws is logged. Returns how many ran.
    int Drain();
    size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> items_;
};

}  // namespace engine
