#pragma once
// Include from one source file per test program: it registers the class.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Registration.h"

namespace testkit {

// Runs test code in Update and LateUpdate, to see where a system's work falls in the frame.
class FrameProbe : public engine::Behaviour {
    HS_OBJECT(FrameProbe, engine::Behaviour)
public:
    void Update() override { onUpdate(); }
    void LateUpdate() override { onLateUpdate(); }
    std::function<void()> onUpdate = [] {}, onLateUpdate = [] {};
};
HS_DEFINE(FrameProbe, "FrameProbe") {}

}  // namespace testkit
