/*
 * Plays a single clip on a game object by sampling it into a pose and calling the behaviours its
 * events name. Play restarts the clock and poses at once through Evaluate; further Evaluate calls
 * advance the time, write the pose and then fire the events passed on the way. OnEnable adds the
 * component to the runtime's AnimationSystem and OnDisable takes it out.
 */
#include "engine/animation/Animation.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationPose.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"

namespace engine {

HS_DEFINE(Animation, "Animation") {
    c.Field("clip", &Animation::clip_)
        .Field("playAutomatically", &Animation::playAutomatically_)
        .Method("Play", &Animation::Play)
        .Method("Stop", &Animation::Stop);
}

Animation::Animation() = default;
Animation::~Animation() = default;

// The new clip doesn't start by itself; Play has to be called. The pose is rebound by the next
// Evaluate that sees a different clip.
void Animation::SetClip(AnimationClip* clip) {
    clip_.Reset(clip);
    Stop();
}

bool Animation::Play() {
    if (!clip_)
        return false;
    playing_ = true;
    fresh_ = true;
    time_ = 0.0f;
    // Pose at once, so the first frame already shows the start of the clip.
    Evaluate(0.0f);
    return true;
}

// Leaves the object in the pose last written; nothing is restored.
void Animation::Stop() {
    playing_ = false;
    time_ = 0.0f;
}

void Animation::Evaluate(float deltaTime) {
    const AnimationClip* clip = clip_.get();
    if (!playing_ || clip == nullptr) {
        playing_ = false;
        return;
    }
    // Binding is done again only when the clip changes, not every frame.
    if (boundClip_ != clip || !pose_) {
        pose_ = std::make_unique<AnimationPose>();
        pose_->Bind(*gameObject(), {clip}, "Animation on '" + gameObject()->name() + "'");
        boundClip_ = clip;
    }
    // Starting from -1 lets events at time 0 fire on the first call, which covers (-1, 0]. The
    // next call starts from 0, so they don't fire twice.
    const float from = fresh_ ? -1.0f : time_;
    fresh_ = false;
    time_ += deltaTime;
    const float len = clip->length();
    bool finished = false;
    if (!clip->loop() && time_ >= len) {
        // Clamping puts the last frame exactly on the end: at length 1, 0.98 + 0.05 becomes 1.0,
        // and an event at 1.0 still fires.
        time_ = len;
        finished = true;
    }
    pose_->Reset();
    pose_->BeginLayer();
    // Only the sampled time wraps: 2.5 s into a looping 1 s clip samples 0.5, while time_ stays
    // 2.5 for the event search.
    pose_->AddClip(0, clip->loop() && len > 0.0f ? Mathf::Repeat(time_, len) : time_, 1.0f, nullptr,
                   false);
    pose_->EndLayer(1.0f);
    pose_->Write(false);
    // Cleared before the events run, so a handler that calls Play again isn't overruled.
    if (finished)
        playing_ = false;
    if (!(time_ > from))
        return;

    Ref<Animation> self(this);
    // Collected before any call, since a handler may change the clip or destroy this component;
    // the check after each call then stops the loop before the stored pointers are used again.
    std::vector<const AnimationClipEvent*> due;
    clip->ForEachEventBetween(from, time_, clip->loop(),
                              [&](const AnimationClipEvent& e) { due.push_back(&e); });
    for (const AnimationClipEvent* e : due) {
        bool handled = false;
        const Value argument(e->stringParameter);
        for (Behaviour* b : gameObject()->GetComponents<Behaviour>()) {
            const MethodInfo* method = b->GetClassInfo().FindMethod(e->functionName);
            if (method == nullptr)
                continue;
            handled = true;
            Runtime::Guard("animation event", b,
                           [&] { method->call(b, method->arity == 1 ? &argument : nullptr); });
            if (!self || clip_.get() != clip)
                return;
        }
        if (!handled) {
            Log::Warning("Animation on '" + gameObject()->name() + "': clip '" + clip->name() +
                         "' calls '" + e->functionName + "', which no behaviour of the object has");
        }
    }
}

void Animation::OnEnable() {
    Runtime::Current().GetOrAdd<AnimationSystem>().Add(this);
    if (playAutomatically_ && clip_ && !playing_)
        Play();
}

void Animation::OnDisable() {
    // The runtime may already be gone during shutdown, and then there is no system to leave.
    if (Runtime::exists())
        Runtime::Current().GetOrAdd<AnimationSystem>().Remove(this);
}

}  // namespace engine
