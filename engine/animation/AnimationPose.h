#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation/AnimationProperties.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class AnimationClip;
class AnimationCurve;
class GameObject;

/// The animated properties below one object and the blend of clips sampled into them.
/// Each frame the animated components start from the values they had when bound (so a state
/// that leaves one alone puts it back); layers are laid over one another, each clip weighted,
/// each layer weighted and masked.
class AnimationPose {
public:
    /// Looks up every property the clips animate below `root`. Unknown properties, missing
    /// children and absent components are warned about once, naming `owner`, and left out.
    void Bind(GameObject& root, const std::vector<const AnimationClip*>& clips,
              const std::string& owner);
    bool bound() const { return bound_; }
    /// -1 for a clip that was not bound.
    int ClipIndex(const AnimationClip* clip) const;
    /// One flag per property: whether its path lies within `mask` (empty: all).
    std::vector<char> MaskOf(const std::vector<std::string>& mask) const;

    /// Starts a frame: animated components back to their bound values, others as they are now.
    void Reset();
    void BeginLayer();
    /// Samples clip `clip` at `time` seconds (already wrapped or clamped) with `weight`.
    void AddClip(int clip, float time, float weight, const std::vector<char>* mask, bool skipRoot);
    /// Lays the layer over what is below it with `weight` 0..1.
    void EndLayer(float weight);
    /// Writes every property; with `skipRoot` the object's own position and rotation are left.
    void Write(bool skipRoot);

    /// Motion of the object itself while clip time goes from `from` to `to` (unwrapped
    /// seconds): the move in the clip's start frame and the turn. False when the clip has no
    /// root curves.
    bool RootMotion(int clip, float from, float to, bool loop, Vector3& move,
                    Quaternion& turn) const;

private:
    struct Channel {
        AnimatedProperty property;
        const AnimationPropertyType* type = nullptr;
        std::string path;
        int count = 0;
        bool rotation = false;
        bool root = false;
        uint8_t animated = 0;  // components some clip animates (Euler x, y, z for rotations)
        float defaults[4] = {0, 0, 0, 0};
        float defaultEuler[3] = {0, 0, 0};  // of `defaults`, for rotations
        float value[4] = {0, 0, 0, 0};
        // Partly animated channels: the start value of the last frame and what was written,
        // so the start is only rebuilt when other code changed the property.
        float base[4] = {0, 0, 0, 0};
        float written[4] = {0, 0, 0, 0};
        float baseEuler[3] = {0, 0, 0};
        bool hasBase = false;
        // Euler angles of `value` for rotations, while valid: saves trigonometry per clip, and
        // keeps the angles as authored (a decomposition of the quaternion could give other
        // angles for the same turn, which mix badly with a clip's own).
        float euler[3] = {0, 0, 0};
        bool eulerValid = false;
    };
    struct Track {
        const AnimationCurve* curve;
        int channel;
        int component;
    };
    struct ClipTracks {
        const AnimationClip* clip = nullptr;
        std::vector<Track> tracks;
        const AnimationCurve* rootPosition[3] = {nullptr, nullptr, nullptr};
        const AnimationCurve* rootEuler[3] = {nullptr, nullptr, nullptr};
        float length = 0.0f;
    };
    Vector3 RootPosition(const ClipTracks& c, float t) const;
    Quaternion RootRotation(const ClipTracks& c, float t) const;

    std::vector<Channel> channels_;
    std::vector<ClipTracks> clips_;
    int rootPositionChannel_ = -1;
    int rootRotationChannel_ = -1;
    bool bound_ = false;

    // Scratch of the layer being built.
    uint32_t layerStamp_ = 0, clipStamp_ = 0;
    std::vector<uint32_t> layerMark_, clipMark_;
    std::vector<int> layerTouched_, clipTouched_;
    std::vector<float> acc_, accWeight_, euler_;
    std::vector<Quaternion> rotationAcc_;
    std::vector<float> rotationWeight_;
    std::vector<int> rotationCount_;
    std::vector<float> lastEuler_;  // Euler angles of the last clip added, per channel
    std::vector<uint8_t> eulerSet_;
    float clipWeight_ = 0.0f;
};

}  // namespace engine
