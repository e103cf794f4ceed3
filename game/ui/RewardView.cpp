/*
 * Looks up a text mesh and a fade effect once, then on each update writes the number into one and
 * plays the other, skipping whichever is absent.
 */
#include "game/ui/RewardView.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "game/effects/AlphaEmersionFX.h"

HS_DEFINE(RewardView, "RewardView") {
    c.Method("UpdateView", &RewardView::UpdateView);
}

void RewardView::Awake() {
    _amountLbl.Reset(GetComponent<engine::TextMesh>());
    _fx.Reset(GetComponentInParent<New_Logic::Tweens::AlphaEmersionFX>());
    // A label without them still lets the hit count; say once what the prefab lacks.
    if (!_amountLbl)
        engine::Log::Info("RewardView on '" + gameObject()->name() + "': no TextMesh");
    if (!_fx)
        engine::Log::Info("RewardView on '" + gameObject()->name() + "': no AlphaEmersionFX");
}

// Has no visible effect before Awake has run, because both references are still empty.
void RewardView::UpdateView(int32_t damage) {
    if (_amountLbl)
        _amountLbl->SetText(std::to_string(damage));
    if (_fx)
        _fx->Play();
}
