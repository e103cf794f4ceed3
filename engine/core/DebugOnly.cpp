/*
 * Deactivates the owning object as it wakes, unless the program is a debug build.
 */
#include "engine/core/DebugOnly.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Time.h"

namespace engine {

HS_DEFINE(DebugOnly, "DebugOnly") {}

void DebugOnly::Awake() {
    if (!Application::isDebugBuild())
        gameObject()->SetActive(false);
}

}  // namespace engine
