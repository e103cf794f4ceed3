/*
 * Builds UI elements for tests: Element creates an object, parents it, adds the rectangle and sets
 * its size before its position, then returns the rectangle, through which a caller reaches the
 * object. SetField and RefTo are made available under uitest as well.
 */
#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "tests/game/DesignerFields.h"

namespace uitest {

using hs_test::RefTo;
using hs_test::SetField;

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
