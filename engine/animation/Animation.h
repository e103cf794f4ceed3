#pragma once

#include <memory>

#include "engine/core/Behaviour.h"

namespace engine {

class AnimationClip;
class AnimationPose;

/// Plays an object's default clip: on enable when `playAutomatically`, or on Play(). A clip
/// that does not loop plays once and stays on its last frame. Advanced once a frame.
class Animation : public Behaviour {
    HS_OBJECT(Animation, Behaviour)

    Animation();
    ~Animation() override;

    AnimationClip* clip() const { return clip_.get(); }
    void SetClip(AnimationClip* clip);
    bool playAutomatically() const { return playAutomatically_; }
    void SetPlayAutomatically(bool on) { playAutomatically_ = on; }

    /// Plays the default clip from its start; false when there is none.
    bool Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    /// Seconds into the clip.
    float time() const { return time_; }

    void Evaluate(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<AnimationClip> clip_;
    bool playAutomatically_ = true;
    std::unique_ptr<AnimationPose> pose_;
    const AnimationClip* boundClip_ = nullptr;
    bool playing_ = false;
    bool fresh_ = false;
    float time_ = 0.0f;
};

}  // namespace engine
