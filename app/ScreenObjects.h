// What the bot and the scripted journeys look for on screen, found as a player would find it.
#pragma once

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Graphic.h"
#include "game/player/PlayerBehaviour.h"
#include "game/player/PlayerMoverInput.h"

namespace screen {

/// The character being played: the drag-moved player of the level line or the joystick player
/// of the entity line.
inline engine::GameObject* ActivePlayer() {
    for (auto* input :
         engine::Object::FindObjectsOfType<Quillfence::PlayerBehaviour::PlayerMoverInput>())
        return input->gameObject();
    if (auto* player = engine::Object::FindObjectOfType<PlayerBehaviour>())
        return player->gameObject();
    return nullptr;
}

/// The object called `name`, when it is showing.
inline engine::GameObject* ActiveNamed(std::string_view name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    return go != nullptr && go->activeInHierarchy() ? go : nullptr;
}

/// Whether `graphic` belongs to `object` or one of its children.
inline bool Under(const engine::Graphic* graphic, const engine::GameObject* object) {
    for (const engine::Transform* t = graphic ? graphic->transform() : nullptr; t != nullptr;
         t = t->parent())
        if (t->gameObject() == object)
            return true;
    return false;
}

inline bool Covers(const engine::Rect& r, engine::Vector2 p) {
    return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

}  // namespace screen
