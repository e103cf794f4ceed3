#pragma once
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/ContactTracker.h"

namespace engine::detail {

/// Keeps small fast bodies from passing through static solids between two steps. A dynamic
/// body that moved further in the step than its `sweepRadius` times two has a sphere of that
/// radius swept from its centre of mass before the step to where the step took it; at the
/// first static solid it meets, the body is put back to where the sphere touched (velocity
/// kept: the next step's contact stops or bounces it). A body of triggers only passes through
/// solids as triggers do, but is still put at the first one for this step, and the pair is
/// added to `swept` so that it is reported like any overlap.
class ContinuousSweep {
public:
    static void Run(PhysicsWorld::Impl& w, std::vector<ContactTracker::Touch>& swept);
};

}  // namespace engine::detail
