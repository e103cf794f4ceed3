#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

/// Remembers, per dynamic class, whether and where a component is a T. A dynamic_cast between
/// classes of different shared libraries compares type names character by character, which made
/// component lookups the largest cost of a frame; the answer depends only on the dynamic class,
/// so it is worked out once and kept as a pointer offset.
class CastCache {
public:
    /// Offset from the component to its T part, or kNotA; false when `type` was never seen.
    bool Lookup(const std::type_info* type, std::ptrdiff_t& offset) const {
        if (slots_.empty())
            return false;
        const size_t mask = slots_.size() - 1;
        for (size_t i = Hash(type) & mask;; i = (i + 1) & mask) {
            if (slots_[i].type == type) {
                offset = slots_[i].offset;
                return true;
            }
            if (slots_[i].type == nullptr)
                return false;
        }
    }
    void Insert(const std::type_info* type, std::ptrdiff_t offset);

    static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;

private:
    struct Slot {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
    };
    static size_t Hash(const std::type_info* type) {
        return static_cast<size_t>(reinterpret_cast<uintptr_t>(type) >> 4) *
                   0x9E3779B97F4A7C15ull >>
               32;
    }
    std::vector<Slot> slots_;
    size_t used_ = 0;
};

/// `dynamic_cast<T*>(component)`, answered from a per-thread cache after the first time.
template <class T, class C>
auto ComponentCast(C* component) -> std::conditional_t<std::is_const_v<C>, const T, T>* {
    using Target = std::conditional_t<std::is_const_v<C>, const T, T>;
    if constexpr (std::is_base_of_v<T, std::remove_const_t<C>>) {
        return component;
    } else {
        if (component == nullptr)
            return nullptr;
        // Every library that uses the cache is loaded with the program, never opened later:
        // its slot may sit in the static block, found without a call.
        [[gnu::tls_model("initial-exec")]] static thread_local CastCache cache;
        const std::type_info* type = &typeid(*component);
        std::ptrdiff_t offset;
        if (!cache.Lookup(type, offset)) {
            Target* t = dynamic_cast<Target*>(component);
            offset = t == nullptr ? CastCache::kNotA
                                  : reinterpret_cast<const char*>(t) -
                                        reinterpret_cast<const char*>(component);
            cache.Insert(type, offset);
        }
        if (offset == CastCache::kNotA)
            return nullptr;
        using Byte = std::conditional_t<std::is_const_v<C>, const char, char>;
        return reinterpret_cast<Target*>(reinterpret_cast<Byte*>(component) + offset);
    }
}

}  // namespace engine
