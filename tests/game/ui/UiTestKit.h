#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

// Sets a registered designer field the way a scene file does.
inline void SetField(engine::Object* object, std::string_view field, const engine::Value& value) {
    const engine::ClassInfo* owner = nullptr;
    const engine::FieldInfo* info = object->GetClassInfo().FindField(field, &owner);
    if (info == nullptr)
        throw std::logic_error("no field " + std::string(field));
    info->read(owner->SelfOf(object), value);
}

inline engine::Value RefTo(engine::Object* object) {
    return engine::Value::MakeRef(object);
}

// A rectangle under `parent`, centred on its anchor point.
inline engine::RectTransform* Element(const std::string& name, engine::Transform* parent,
                                      engine::Vector2 position = {},
                                      engine::Vector2 size = {100, 100}) {
    engine::GameObject* g = engine::GameObject::Create(name);
    g->transform()->SetParent(parent, false);
    auto* r = g->AddComponent<engine::RectTransform>();
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(position);
    return r;
}

}  // namespace uitest
