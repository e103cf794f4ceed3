/*
 * Swaps the process-wide store on construction and swaps the earlier one back on destruction.
 */
#include "engine/storage/ScopedPlayerStore.h"

#include <utility>

#include "engine/storage/PlayerStore.h"

namespace engine {

// store_ is taken before the move empties the argument.
ScopedPlayerStore::ScopedPlayerStore(std::unique_ptr<IntStore> store)
    : store_(store.get()), previous_(PlayerStore::Install(std::move(store))) {}

ScopedPlayerStore::~ScopedPlayerStore() {
    PlayerStore::Install(std::move(previous_));
}

}  // namespace engine
