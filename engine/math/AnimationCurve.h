#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {

// One key of an AnimationCurve: value at time, with the slopes (value per time unit) of the
// segments arriving at and leaving the key. An infinite tangent holds the value constant
// across that segment (a step).
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_, float inTangent_ = 0.0f, float outTangent_ = 0.0f)
        : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}
};

// A designer curve: cubic Hermite segments between keys sorted by time, clamped to the first
// and last key's values outside them. An empty curve evaluates to 0.
class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight line from (t0, v0) to (t1, v1); a single key when t0 == t1.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Ease in and out from (t0, v0) to (t1, v1) (flat tangents); a single key when t0 == t1.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    // Replaces the keys; they are sorted by time (stable for equal times).
    void SetKeys(std::vector<Keyframe> keys);
    // Inserts a key in time order and returns its index, or -1 when a key already sits at
    // that time.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    // Removes the key at index; indices outside the list are ignored.
    void RemoveKey(int index);
    int length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int index) const { return keys_[static_cast<std::size_t>(index)]; }

    bool operator==(const AnimationCurve& other) const;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
