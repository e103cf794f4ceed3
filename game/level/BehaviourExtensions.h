#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Quillfence::Common {

// Fetching companions on a behaviour's own scene object.
struct BehaviourExtensions {
    BehaviourExtensions() = delete;

    // Stores in c the T on behaviour's own object, or null when there is none (children and
    // parents are not searched).
    template <class T>
    static void SetComponents(const engine::Behaviour* behaviour, T*& c) {
        c = Own(behaviour)->template GetComponent<T>();
    }
    template <class T>
    static void SetComponents(const engine::Behaviour* behaviour, engine::Ref<T>& c) {
        c.Reset(Own(behaviour)->template GetComponent<T>());
    }

private:
    static const engine::Behaviour* Own(const engine::Behaviour* behaviour) {
        if (!engine::IsAlive(behaviour)) {
            throw engine::NullReferenceError("SetComponents: no behaviour");
        }
        return behaviour;
    }
};

}  // namespace Quillfence::Common
