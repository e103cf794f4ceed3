#pragma once

namespace engine {

/// Where a CharacterController touched something during its last move; values combine as bits.
enum class CollisionFlags : int {
    None = 0,
    Sides = 1,
    Above = 2,
    Below = 4,
};

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) {
    return a = a | b;
}
/// True when any bit of `flags` is set in `value`.
constexpr bool HasAny(CollisionFlags value, CollisionFlags flags) {
    return (static_cast<int>(value) & static_cast<int>(flags)) != 0;
}

}  // namespace engine
