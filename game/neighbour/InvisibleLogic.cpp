/*
 * Swaps the object's own tag on entering and leaving a zone. The tag is the only state kept, so
 * checks for "Player" do not match him while he is hidden.
 */
#include "game/neighbour/InvisibleLogic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/physics/Collider.h"

HS_DEFINE(InvisibleLogic, "InvisibleLogic") {}

void InvisibleLogic::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag(kZoneTag)) {
        gameObject()->SetTag(kZoneTag);
    }
}

void InvisibleLogic::OnTriggerExit(engine::Collider& other) {
    if (other.CompareTag(kZoneTag)) {
        gameObject()->SetTag(kPlayerTag);
    }
}
