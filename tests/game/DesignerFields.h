/*
 * Lets tests fill registered fields by name and build the object references those fields take.
 */
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Registration.h"

namespace hs_test {

// Sets a registered designer field the way a scene file does.
inline void SetField(engine::Object* object, std::string_view field, const engine::Value& value) {
    // FindField also reports the class that owns the field, whose SelfOf yields the pointer assign
    // needs; an unknown name throws instead.
    const engine::ClassInfo* owner = nullptr;
    const engine::FieldInfo* info = object->GetClassInfo().FindField(field, &owner);
    if (info == nullptr) {
        throw std::logic_error("no field " + std::string(field) + " on " + object->name());
    }
    info->assign(owner->SelfOf(object), value);
}

inline engine::Value RefTo(engine::Object* object) {
    return engine::Value::MakeRef(object);
}

}  // namespace hs_test
