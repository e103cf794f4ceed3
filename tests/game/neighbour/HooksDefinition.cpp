/*
 * Defines the engine registration of FrameHook under a fixed string name.
 */
#include "engine/core/Registration.h"
#include "tests/game/neighbour/NeighbourWorld.h"

HS_DEFINE(hs_test::FrameHook, "Test.Neighbour.FrameHook") {}
