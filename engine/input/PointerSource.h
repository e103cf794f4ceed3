#pragma once
#include "engine/input/PointerSample.h"

namespace engine {

/// Where the primary pointer comes from: the window, a script, a replay, the bot.
class PointerSource {
public:
    virtual ~PointerSource() = default;
    /// The state for the frame that starts now; called exactly once per frame.
    virtual PointerSample Sample() = 0;
    /// True when a person's press in the window takes over from this source (a bot); it is
    /// still sampled every frame meanwhile.
    virtual bool yieldsToWindow() const { return false; }
};

}  // namespace engine
