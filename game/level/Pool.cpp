/*
 * Registers the fields of a pool record by name and provides the constructor ObjectPooler uses to
 * append records.
 */
#include "game/level/Pool.h"

#include <utility>

#include "engine/core/Registration.h"

HS_DEFINE_STRUCT(Pool) {
    c.Field("Tag", &Pool::Tag).Field("Template", &Pool::Template).Field("Size", &Pool::Size);
}

Pool::Pool(std::string tag, engine::GameObject* templateObject, int32_t size)
    : Tag(std::move(tag)), Template(templateObject), Size(size) {}
