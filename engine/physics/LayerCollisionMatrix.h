#pragma once
#include <array>
#include <cstdint>

namespace engine {

/// Which pairs of the 32 object layers collide with and trigger each other. Symmetric; every
/// pair collides until told otherwise. Queries ignore it: they take their own layer mask.
class LayerCollisionMatrix {
public:
    static constexpr int kLayers = 32;

    LayerCollisionMatrix() { masks_.fill(~0u); }

    /// Layers outside 0..31 never collide.
    bool Collides(int layerA, int layerB) const {
        if (!Valid(layerA) || !Valid(layerB))
            return false;
        return (masks_[layerA] >> layerB) & 1u;
    }
    /// Sets both (a, b) and (b, a); throws std::out_of_range for layers outside 0..31.
    void Set(int layerA, int layerB, bool collide);
    /// Bit i set when `layer` collides with layer i; 0 for layers outside 0..31.
    uint32_t mask(int layer) const { return Valid(layer) ? masks_[layer] : 0u; }

    bool operator==(const LayerCollisionMatrix& other) const { return masks_ == other.masks_; }

private:
    static bool Valid(int layer) { return layer >= 0 && layer < kLayers; }
    std::array<uint32_t, kLayers> masks_;
};

}  // namespace engine
