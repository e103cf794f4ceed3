#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/math/AnimationCurve.h"

namespace engine {

/// One animated number: `property` ("localPosition.x", "activeSelf", "color.a", ...) of the
/// object at `path` below the animated object ("" is the object itself, "Body/Arm" a grandchild).
struct AnimationClipCurve {
    std::string path;
    std::string property;
    AnimationCurve curve;
};

/// A call by name at `time` seconds into the clip, to behaviours of the animated object.
struct AnimationClipEvent {
    float time = 0.0f;
    std::string functionName;
    /// Passed to methods that take one argument.
    std::string stringParameter;
};

/// Keyframed curves of named properties plus timed events.
class AnimationClip : public Object {
    HS_OBJECT(AnimationClip, Object)

    /// Seconds; the last key or event time unless set explicitly.
    float length() const { return length_; }
    void SetLength(float seconds);
    /// Whether playing on past the end wraps around (the Animation component's default clip).
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }

    const std::vector<AnimationClipCurve>& curves() const { return curves_; }
    /// Adds the curve or replaces the one of the same path and property.
    void SetCurve(std::string path, std::string property, AnimationCurve curve);
    /// Events in time order.
    const std::vector<AnimationClipEvent>& events() const { return events_; }
    void AddEvent(AnimationClipEvent event);

    /// Calls `fn` for each event passed while play moves from `from` to `to` seconds of
    /// unwrapped clip time: events in (from, to]; a negative `from` (play just began) takes
    /// those at 0 too.
    /// Looping clips pass every event once per loop.
    template <class F>
    void ForEachEventBetween(float from, float to, bool looping, F&& fn) const;

    /// Reads a clip from JSON text: {"length", "loop", "curves": [{"path", "property",
    /// "interpolation": "linear"|"smooth"|"constant", "keys": [[t, v], [t, v, in, out]]}],
    /// "events": [{"time", "function", "parameter"}]}; an optional "type" must be
    /// "AnimationClip". Errors (unknown keys too) throw std::runtime_error naming `origin` and
    /// the bad entry.
    static std::unique_ptr<AnimationClip> FromJson(std::string_view text,
                                                   const std::string& origin);
    /// Reads a clip file; the clip takes the file's name without extensions. The asset database
    /// loads ".clip.json" files the same way.
    static std::unique_ptr<AnimationClip> Load(const std::string& path);

private:
    void GrowLength(float t);
    std::vector<AnimationClipCurve> curves_;
    std::vector<AnimationClipEvent> events_;
    float length_ = 0.0f;
    bool explicitLength_ = false;
    bool loop_ = false;
};

template <class F>
void AnimationClip::ForEachEventBetween(float from, float to, bool looping, F&& fn) const {
    if (events_.empty() || !(to > from))
        return;
    if (!looping || length_ <= 0.0f) {
        for (const auto& e : events_)
            if (e.time > from && e.time <= to)
                fn(e);
        return;
    }
    // Loop by loop: an event at the very end and one at 0 each fire once per loop.
    for (float start = from < 0.0f ? 0.0f : std::floor(from / length_) * length_; start <= to;
         start += length_) {
        for (const auto& e : events_) {
            const float t = start + e.time;
            if (t > from && t <= to)
                fn(e);
        }
    }
}

}  // namespace engine
