/*
 * Holds what the chained effects share: the reflected callback lists and methods, and a fade
 * helper that reports its end through OnComplete.
 */
#include "game/effects/TweenFX.h"

#include "engine/core/BindToOwner.h"
#include "engine/core/Registration.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"

namespace New_Logic::Tweens {

HS_DEFINE(TweenFX, "TweenFX") {
    c.Field("OnBeginPlay", &TweenFX::OnBeginPlay)
        .Field("OnComplete", &TweenFX::OnComplete)
        .Field("_playOnAwake", &TweenFX::_playOnAwake)
        .Method("Play", &TweenFX::Play)
        .Method("Restore", &TweenFX::Restore);
}

// OnBeginPlay is not fired here; an effect that announces its start has to invoke it itself.
void TweenFX::FadeGraphic(engine::Component* graphic, float alpha, float seconds) {
    if (graphic == nullptr)
        return;
    if (dynamic_cast<engine::Graphic*>(graphic) == nullptr &&
        dynamic_cast<engine::SpriteRenderer*>(graphic) == nullptr) {
        // With no OnComplete on this path, an effect chained behind this one does not play.
        return;
    }
    // The fade may outlive this effect: its end must not reach a destroyed one.
    engine::DOFade(*graphic, alpha, seconds).OnComplete(engine::BindToOwner(this, [this] {
        OnComplete.Invoke();
    }));
}

}  // namespace New_Logic::Tweens
