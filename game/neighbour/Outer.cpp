#include "game/neighbour/Outer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

HS_DEFINE(Outer, "Outer") {}

void Outer::OnTriggerStay(engine::Collider& other) {
    engine::GameObject* object = other.gameObject();
    if (object->layer() != BREAkABLE_LAYER) {
        return;
    }
    // A piece without a body of its own cannot be pushed.
    if (auto* body = object->GetComponent<engine::Rigidbody>()) {
        body->AddForce({-7.0f, 0.0f, 0.0f}, engine::ForceMode::Force);
    }
}
