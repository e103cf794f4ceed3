#include "game/player/MoverDeath.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/level/Level.h"
#include "game/level/MissingReference.h"
#include "game/player/ManagerAnimation.h"

void MoverDeath::Die(engine::Behaviour& mover, ManagerAnimation& animation,
                     const engine::Vector3& weaponPosition) {
    // Turning the own collider into a trigger restarts its contacts: the weapon is met again.
    if (animation.IsDie()) {
        return;
    }
    engine::Collider* own = mover.GetComponent<engine::Collider>();
    if (own == nullptr) {
        MissingReference::Companion(mover, "Collider", "he can't die");
        return;
    }
    own->SetTrigger(true);
    animation.Die(weaponPosition);
    Quillfence::GameMeta::Level::CurrentLevel->Loose();
}
