/*
 * Collects work under a mutex and runs it in batches on the thread that calls Drain.
 */
#include "engine/sdk/MainThreadQueue.h"

#include <utility>

#include "engine/core/Runtime.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(work));
}

int MainThreadQueue::Drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Taking the batch and releasing the lock before running it lets an item call Post without
        // deadlocking.
        batch.swap(items_);
    }
    for (auto& work : batch)
        Runtime::Guard("SDK main-thread work", nullptr, work);
    return static_cast<int>(batch.size());
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

}  // namespace engine
