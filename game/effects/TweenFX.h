#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/CallbackList.h"

namespace engine {
class Component;
}

namespace New_Logic::Tweens {

// An effect that designers chain: one effect's OnComplete plays the next.
class TweenFX : public engine::Behaviour {
    HS_OBJECT(TweenFX, engine::Behaviour)

    engine::CallbackList<> OnBeginPlay;
    engine::CallbackList<> OnComplete;

    virtual void Play() = 0;
    virtual void Restore() = 0;

protected:
    // Fades the colour alpha of a UI graphic or a sprite renderer to `alpha` over `seconds`,
    // then fires OnComplete. Anything else is left alone and nothing more is fired.
    void FadeGraphic(engine::Component* graphic, float alpha, float seconds);

    // Only the dissolution honours it.
    bool _playOnAwake = false;
};

}  // namespace New_Logic::Tweens
