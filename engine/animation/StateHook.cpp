/*
 * Registers StateHook for reflection under its own name, without fields.
 */
#include "engine/animation/StateHook.h"

#include "engine/core/Registration.h"

namespace engine {

HS_DEFINE(StateHook, "StateHook") {}

}  // namespace engine
