#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"

// Puts its renderer on a named sorting layer at its creation.
class LayerTest : public engine::Behaviour {
    HS_OBJECT(LayerTest, engine::Behaviour)

    void Awake() override;

    std::string sortingLayerName;
    int32_t orderInLayer = 0;
};
