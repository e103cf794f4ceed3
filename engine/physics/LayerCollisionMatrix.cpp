/*
 * Writes one layer pair into the bit masks, setting or clearing both mirrored bits so that lookups
 * from either layer agree.
 */
#include "engine/physics/LayerCollisionMatrix.h"

#include <stdexcept>
#include <string>

namespace engine {

void LayerCollisionMatrix::Set(int layerA, int layerB, bool collide) {
    // Checked before any shift or write, so a throw leaves the masks unchanged.
    if (!Valid(layerA) || !Valid(layerB))
        throw std::out_of_range("layer collision matrix: layers " + std::to_string(layerA) +
                                " and " + std::to_string(layerB) + " must be within 0..31");
    const uint32_t bitA = 1u << layerA;
    const uint32_t bitB = 1u << layerB;
    if (collide) {
        masks_[layerA] |= bitB;
        masks_[layerB] |= bitA;
    } else {
        masks_[layerA] &= ~bitB;
        masks_[layerB] &= ~bitA;
    }
}

}  // namespace engine
