#pragma once
#include <memory>

#include "engine/storage/IntStore.h"

namespace engine {

/// Installs a store for the game while it lives (an empty in-memory one by default) and puts
/// the previous one back afterwards. For tests.
class ScopedPlayerStore {
public:
    explicit ScopedPlayerStore(std::unique_ptr<IntStore> store = IntStore::InMemory());
    ~ScopedPlayerStore();
    ScopedPlayerStore(const ScopedPlayerStore&) = delete;
    ScopedPlayerStore& operator=(const ScopedPlayerStore&) = delete;

    IntStore& store() const { return *store_; }

private:
    IntStore* store_;
    std::unique_ptr<IntStore> previous_;
};

}  // namespace engine
