#include "engine/core/ComponentCast.h"

namespace engine {

void CastCache::Insert(const std::type_info* type, std::ptrdiff_t offset) {
    // Kept at most half full, so that a probe ends at an empty slot soon.
    if ((used_ + 1) * 2 > slots_.size()) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
        used_ = 0;
        for (const Slot& s : old)
            if (s.type != nullptr)
                Insert(s.type, s.offset);
    }
    const size_t mask = slots_.size() - 1;
    size_t i = Hash(type) & mask;
    while (slots_[i].type != nullptr && slots_[i].type != type)
        i = (i + 1) & mask;
    if (slots_[i].type == nullptr)
        ++used_;
    slots_[i] = {type, offset};
}

}  // namespace engine
