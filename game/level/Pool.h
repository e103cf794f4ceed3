#pragma once

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

// One designer-listed pool of the ObjectPooler: `Size` copies of `Template`, spawned by `Tag`.
struct Pool {
    HS_STRUCT(Pool)

    Pool() = default;
    Pool(std::string tag, engine::GameObject* templateObject, int32_t size);

    std::string Tag;
    engine::Ref<engine::GameObject> Template;
    int32_t Size = 0;
};
